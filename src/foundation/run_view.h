// The window as one run of a worker sees it: once a newer run has taken its place (`retired`), nothing it writes
// reaches the window any more. A stopped run still tells how it ended (its rows and their statuses, the status
// bar, the taskbar, the balloon, the log box), but writes nothing else and asks nothing.
// The check and the write happen together on the window's thread, where runs start, so no write can slip in
// after that, and a run started afterwards never receives an old run's rows.
#pragma once
#include <stop_token>

#include "foundation/main_view.h"

namespace plemora {

class RunView final : public MainView {
public:
    RunView(MainView& window, std::stop_token stop, std::stop_token retired = {})
        : window_(window), stop_(std::move(stop)), retired_(std::move(retired)) {}

    using MainView::Cell;
    using MainView::SetCell;
    std::string Text(Control control) override { return window_.Text(control); }
    bool IsChecked(Control control) override { return window_.IsChecked(control); }
    int ItemCount(Control control) override { return window_.ItemCount(control); }
    int SelectedIndex(Control control) override { return window_.SelectedIndex(control); }
    std::string Cell(Control list, int row, int column) override { return window_.Cell(list, row, column); }
    int RowCount(Control list) override { return window_.RowCount(list); }

    void SetText(Control control, std::string_view text) override;
    void SetChecked(Control control, bool checked) override;
    void SetEnabled(Control control, bool enabled) override;
    void ClearItems(Control control) override;
    void AddItem(Control control, std::string_view text) override;
    void SelectItem(Control control, int index) override;
    int AddRow(Control list) override;  // -1 once retired
    void SetCell(Control list, int row, int column, std::string_view text) override;
    void ClearRows(Control list) override;
    void SetStatusText(std::string_view text) override;
    void ShowBalloon(std::string_view text, std::string_view openOnClick = {}) override;
    void SetBatchProgress(std::string_view text) override;
    void SetTaskbarProgress(int done, int total, bool failed) override;
    void FlashTaskbarButton() override;
    void AppendLog(std::string_view text) override;
    void ShowMessage(std::string_view text, std::string_view title = kDefaultMessageTitle) override;
    bool Confirm(std::string_view text) override;  // false once stopped
    void Invoke(const std::function<void()>& work) override;

private:
    // Runs the write on the window's thread unless this run was stopped.
    void Write(const std::function<void()>& write);  // not once stopped
    void Tell(const std::function<void()>& write);   // not once retired

    MainView& window_;
    std::stop_token stop_, retired_;
};

}  // namespace plemora
