// The main window as commands and workers see it. The Win32 window serves calls from workers on its UI
// thread; tests use an in-memory fake. Controls are named by their identifiers in the control table.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "foundation/controls.h"

namespace plemora {

inline constexpr std::string_view kDefaultMessageTitle = "信息：";

class MainView {
public:
    virtual ~MainView() = default;

    // Text of an edit box, caption of a button or label, current text of a combo box.
    virtual std::string Text(Control control) = 0;
    virtual void SetText(Control control, std::string_view text) = 0;
    virtual bool IsChecked(Control control) = 0;
    virtual void SetChecked(Control control, bool checked) = 0;
    virtual void SetEnabled(Control control, bool enabled) = 0;

    // Combo box items.
    virtual void ClearItems(Control control) = 0;
    virtual void AddItem(Control control, std::string_view text) = 0;
    virtual int ItemCount(Control control) = 0;
    virtual void SelectItem(Control control, int index) = 0;
    virtual int SelectedIndex(Control control) = 0;  // -1 when none

    // Report-style list views: rows are appended; cells are addressed from 0.
    virtual int AddRow(Control list) = 0;
    virtual void SetCell(Control list, int row, int column, std::string_view text) = 0;
    virtual std::string Cell(Control list, int row, int column) = 0;
    virtual int RowCount(Control list) = 0;
    virtual void ClearRows(Control list) = 0;

    // Pane index 2 of the status bar.
    virtual void SetStatusText(std::string_view text) = 0;
    // Balloon tip at screen point (5,5), no icon; while a batch runs, at the bottom-right corner, off the editor's
    // windows. With `openOnClick` (a file, the batch's report) it names it after the text, "报告：<path>", and a click
    // on it opens it.
    virtual void ShowBalloon(std::string_view text, std::string_view openOnClick = {}) = 0;
    // How far the running batch is, for the notification-area icon it shows while it runs: the first progress
    // of a batch brings the icon up (with a balloon that says how to stop), the next change its tip.
    virtual void SetBatchProgress(std::string_view text) = 0;
    // The taskbar button shows `done` of `total`, in red when `failed`; a total of 0 takes the progress away.
    virtual void SetTaskbarProgress(int done, int total, bool failed) = 0;
    // Flashes the taskbar button until the window comes to the front.
    virtual void FlashTaskbarButton() = 0;
    // Inserts at the end of the log box and scrolls it into view.
    virtual void AppendLog(std::string_view text) = 0;
    // OK-only message box owned by the main window.
    virtual void ShowMessage(std::string_view text, std::string_view title = kDefaultMessageTitle) = 0;
    // OK/Cancel question, Cancel the default. False unless the user chose OK.
    virtual bool Confirm(std::string_view text) = 0;

    // Runs `work` on the thread that owns the window, between its other messages, and waits for it. What the
    // window's own handlers do (a stop, say) therefore happens wholly before or wholly after `work`.
    virtual void Invoke(const std::function<void()>& work) = 0;

    // What callers mean, in their words.
    void SetCell(Control list, int row, BatchColumn column, std::string_view text) {
        SetCell(list, row, static_cast<int>(column), text);
    }
    std::string Cell(Control list, int row, BatchColumn column) { return Cell(list, row, static_cast<int>(column)); }
    void SetCell(Control list, int row, SubtitleColumn column, std::string_view text) {
        SetCell(list, row, static_cast<int>(column), text);
    }
    void SetRowStatus(Control list, int row, std::string_view text) { SetCell(list, row, BatchColumn::Status, text); }
    std::string OutputFolder() { return Text(Control::编辑框_单视频成品); }
    void ReplaceLog(std::string_view text) { SetText(Control::编辑框_显示日志, text); }
};

}  // namespace plemora
