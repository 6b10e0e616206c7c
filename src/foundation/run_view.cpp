#include "foundation/run_view.h"

namespace plemora {

void RunView::Write(const std::function<void()>& write) {
    window_.Invoke([&] {
        if (!stop_.stop_requested() && !retired_.stop_requested()) write();
    });
}

void RunView::Tell(const std::function<void()>& write) {
    window_.Invoke([&] {
        if (!retired_.stop_requested()) write();
    });
}

// The work itself runs even after a stop; only writes it makes through this view are dropped.
// Those call the window's Invoke again from inside the work, so that has to cope with nesting.
void RunView::Invoke(const std::function<void()>& work) { window_.Invoke(work); }

void RunView::SetText(Control c, std::string_view t) {
    Write([&] { window_.SetText(c, t); });
}
void RunView::SetChecked(Control c, bool on) {
    Write([&] { window_.SetChecked(c, on); });
}
void RunView::SetEnabled(Control c, bool on) {
    Write([&] { window_.SetEnabled(c, on); });
}
void RunView::ClearItems(Control c) {
    Write([&] { window_.ClearItems(c); });
}
void RunView::AddItem(Control c, std::string_view t) {
    Write([&] { window_.AddItem(c, t); });
}
void RunView::SelectItem(Control c, int i) {
    Write([&] { window_.SelectItem(c, i); });
}
void RunView::SetCell(Control c, int row, int column, std::string_view t) {
    const auto write = [&] { window_.SetCell(c, row, column, t); };
    column == static_cast<int>(BatchColumn::Status) ? Tell(write) : Write(write);
}
void RunView::ClearRows(Control c) {
    Write([&] { window_.ClearRows(c); });
}
void RunView::SetStatusText(std::string_view t) {
    Tell([&] { window_.SetStatusText(t); });
}
void RunView::SetTaskbarProgress(int done, int total, bool failed) {
    Tell([&] { window_.SetTaskbarProgress(done, total, failed); });
}
void RunView::FlashTaskbarButton() {
    Tell([&] { window_.FlashTaskbarButton(); });
}
void RunView::ShowBalloon(std::string_view t, std::string_view openOnClick) {
    Tell([&] { window_.ShowBalloon(t, openOnClick); });
}
void RunView::SetBatchProgress(std::string_view t) {
    Write([&] { window_.SetBatchProgress(t); });
}
void RunView::AppendLog(std::string_view t) {
    Tell([&] { window_.AppendLog(t); });
}
void RunView::ShowMessage(std::string_view t, std::string_view title) {
    // Not from inside a trip to the window's thread: there the box would hold this thread until answered.
    if (!stop_.stop_requested() && !retired_.stop_requested()) window_.ShowMessage(t, title);
}

bool RunView::Confirm(std::string_view t) {
    bool yes = false;
    Write([&] { yes = !stop_.stop_requested() && window_.Confirm(t); });
    return yes;
}

int RunView::AddRow(Control c) {
    int row = -1;
    Tell([&] { row = window_.AddRow(c); });
    return row;
}

}  // namespace plemora
