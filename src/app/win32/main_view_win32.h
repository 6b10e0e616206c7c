// MainView over the real controls. Calls from a worker are carried to the UI thread with a
// synchronous window message, so the controls are only ever touched there.
#pragma once
#include <windows.h>
// The taskbar button's interface.
#include <shobjidl.h>

#include <atomic>
#include <functional>
#include <string>

#include "app/win32/controls_win32.h"
#include "app/win32/timers.h"
#include "app/win32/tray_icon_win32.h"
#include "common/win32/handles.h"
#include "foundation/main_view.h"

namespace plemora {

// What Explorer sends once the window's taskbar button exists, and again whenever Explorer restarts.
UINT TaskbarButtonCreatedMessage();

using MessageSink = std::function<void(std::string_view text, std::string_view title)>;
using QuestionSink = std::function<bool(std::string_view text)>;

class Win32MainView final : public MainView {
public:
    Win32MainView(HWND window, const ControlSet& controls, DWORD uiThread, MessageSink sink,
                  QuestionSink questions = {});
    ~Win32MainView() override;
    Win32MainView(const Win32MainView&) = delete;
    Win32MainView& operator=(const Win32MainView&) = delete;

    using MainView::Cell;
    using MainView::SetCell;
    std::string Text(Control control) override;
    void SetText(Control control, std::string_view text) override;
    bool IsChecked(Control control) override;
    void SetChecked(Control control, bool checked) override;
    void SetEnabled(Control control, bool enabled) override;
    void ClearItems(Control control) override;
    void AddItem(Control control, std::string_view text) override;
    int ItemCount(Control control) override;
    void SelectItem(Control control, int index) override;
    int SelectedIndex(Control control) override;
    int AddRow(Control control) override;
    void SetCell(Control control, int row, int column, std::string_view text) override;
    std::string Cell(Control control, int row, int column) override;
    int RowCount(Control control) override;
    void ClearRows(Control control) override;
    void SetStatusText(std::string_view text) override;
    // While a batch runs, at the corner of the notification area rather than over the editor's windows.
    void ShowBalloon(std::string_view text, std::string_view openOnClick = {}) override;
    void SetBatchProgress(std::string_view text) override;
    void SetTaskbarProgress(int done, int total, bool failed) override;
    void FlashTaskbarButton() override;
    void AppendLog(std::string_view text) override;
    void ShowMessage(std::string_view text, std::string_view title = kDefaultMessageTitle) override;
    bool Confirm(std::string_view text) override;
    void Invoke(const std::function<void()>& work) override { OnUi(work); }

    // From now on message boxes are dropped: the window is closing.
    void BeginClosing() { closing_ = true; }

    // The window procedure's side of the invoke message.
    static LRESULT Serve(LPARAM lp);
    static LRESULT ServeLater(LPARAM lp);

    // The taskbar said the window's button is there (again, after Explorer restarted): progress goes to it
    // from now on. Until then none is shown.
    void TaskbarButtonCreated();

    // No batch runs any more: its notification-area icon goes. The window's thread.
    void EndBatchProgress();
    TrayIcon& Tray() { return tray_; }
    const TrayIcon& Tray() const { return tray_; }

private:
    void OnUi(const std::function<void()>& work);
    void SetLogInPieces(std::string_view text);
    HWND Find(Control control) const { return controls_[control]; }

    HWND window_;
    const ControlSet& controls_;
    DWORD uiThread_;
    MessageSink sink_;
    QuestionSink questions_;
    std::atomic<bool> closing_{false};
    ComPtr<ITaskbarList3> taskbar_;  // UI thread only; null where there is none
    std::wstring balloonText_;       // what the balloon last showed; UI thread only
    std::wstring balloonOpens_;      // what a click on it opens; UI thread only
    TrayIcon tray_;                  // UI thread only
    bool batchRuns_ = false;         // from a batch's first progress to its end; UI thread only
    static LRESULT CALLBACK BalloonProc(HWND tip, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self);
};

}  // namespace plemora
