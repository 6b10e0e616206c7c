// The window as one run of a worker sees it: once the run is told to stop, nothing it writes reaches the
// window any more. The check and the write happen together on the window's thread, where stops come from,
// so no write can slip in after a stop, and a run started afterwards never receives an old run's rows.
#pragma once
#include <stop_token>

#include "app/main_view.h"

namespace plemora {

class RunView final : public MainView {
public:
    RunView(MainView& window, std::stop_token stop) : window_(window), stop_(std::move(stop)) {}

    std::string Text(std::string_view control) override { return window_.Text(control); }
    bool IsChecked(std::string_view control) override { return window_.IsChecked(control); }
    int ItemCount(std::string_view control) override { return window_.ItemCount(control); }
    int SelectedIndex(std::string_view control) override { return window_.SelectedIndex(control); }
    std::string Cell(std::string_view control, int row, int column) override { return window_.Cell(control, row, column); }
    int RowCount(std::string_view control) override { return window_.RowCount(control); }

    void SetText(std::string_view control, std::string_view text) override;
    void SetChecked(std::string_view control, bool checked) override;
    void SetEnabled(std::string_view control, bool enabled) override;
    void ClearItems(std::string_view control) override;
    void AddItem(std::string_view control, std::string_view text) override;
    void SelectItem(std::string_view control, int index) override;
    int AddRow(std::string_view control) override;  // -1 once stopped
    void SetCell(std::string_view control, int row, int column, std::string_view text) override;
    void ClearRows(std::string_view control) override;
    void SetStatusText(std::string_view text) override;
    void ShowBalloon(std::string_view text) override;
    void AppendLog(std::string_view text) override;
    void ShowMessage(std::string_view text, std::string_view title = kDefaultMessageTitle) override;
    void Invoke(const std::function<void()>& work) override;

private:
    // Runs the write on the window's thread unless this run was stopped.
    void Write(const std::function<void()>& write);

    MainView& window_;
    std::stop_token stop_;
};

}  // namespace plemora
