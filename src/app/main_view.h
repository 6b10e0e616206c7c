// The main window as commands and workers see it. The Win32 window serves calls from workers
// on its UI thread; tests use an in-memory fake.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace plemora {

inline constexpr std::string_view kDefaultMessageTitle = "信息：";

class MainView {
public:
    virtual ~MainView() = default;

    // Text of an edit box, caption of a button or label, current text of a combo box.
    virtual std::string Text(std::string_view control) = 0;
    virtual void SetText(std::string_view control, std::string_view text) = 0;
    virtual bool IsChecked(std::string_view control) = 0;
    virtual void SetChecked(std::string_view control, bool checked) = 0;
    virtual void SetEnabled(std::string_view control, bool enabled) = 0;

    // Combo box items.
    virtual void ClearItems(std::string_view control) = 0;
    virtual void AddItem(std::string_view control, std::string_view text) = 0;
    virtual int ItemCount(std::string_view control) = 0;
    virtual void SelectItem(std::string_view control, int index) = 0;
    virtual int SelectedIndex(std::string_view control) = 0;  // -1 when none

    // Report-style list views: rows are appended; cells are addressed from 0.
    virtual int AddRow(std::string_view control) = 0;
    virtual void SetCell(std::string_view control, int row, int column, std::string_view text) = 0;
    virtual std::string Cell(std::string_view control, int row, int column) = 0;
    virtual int RowCount(std::string_view control) = 0;
    virtual void ClearRows(std::string_view control) = 0;

    // Pane index 2 of the status bar.
    virtual void SetStatusText(std::string_view text) = 0;
    // Balloon tip at screen point (5,5), no icon.
    virtual void ShowBalloon(std::string_view text) = 0;
    // Inserts at the end of the log box and scrolls it into view.
    virtual void AppendLog(std::string_view text) = 0;
    // OK-only message box owned by the main window.
    virtual void ShowMessage(std::string_view text, std::string_view title = kDefaultMessageTitle) = 0;

    // Runs `work` on the thread that owns the window, between its other messages, and waits for it. What the
    // window's own handlers do (a stop, say) therefore happens wholly before or wholly after `work`.
    virtual void Invoke(const std::function<void()>& work) = 0;
};

}  // namespace plemora
