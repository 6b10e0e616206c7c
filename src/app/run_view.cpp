/*
 * Forwards a worker's writes to the real window, each as a small lambda handed to Write. Invoke
 * takes a path of its own without the stop check, and AddRow also carries a result back to the
 * worker.
 */
#include "app/run_view.h"

namespace plemora {

void RunView::Write(const std::function<void()>& write) {
    // The lambdas capture by reference, which holds because Invoke waits until the work has run.
    window_.Invoke([&] {
        if (!stop_.stop_requested()) write();
    });
}

// Runs even after a stop, so work that must not must test the token itself.
void RunView::Invoke(const std::function<void()>& work) { window_.Invoke(work); }

void RunView::SetText(std::string_view c, std::string_view t) { Write([&] { window_.SetText(c, t); }); }
void RunView::SetChecked(std::string_view c, bool on) { Write([&] { window_.SetChecked(c, on); }); }
void RunView::SetEnabled(std::string_view c, bool on) { Write([&] { window_.SetEnabled(c, on); }); }
void RunView::ClearItems(std::string_view c) { Write([&] { window_.ClearItems(c); }); }
void RunView::AddItem(std::string_view c, std::string_view t) { Write([&] { window_.AddItem(c, t); }); }
void RunView::SelectItem(std::string_view c, int i) { Write([&] { window_.SelectItem(c, i); }); }
void RunView::SetCell(std::string_view c, int row, int column, std::string_view t) {
    Write([&] { window_.SetCell(c, row, column, t); });
}
void RunView::ClearRows(std::string_view c) { Write([&] { window_.ClearRows(c); }); }
void RunView::SetStatusText(std::string_view t) { Write([&] { window_.SetStatusText(t); }); }
void RunView::ShowBalloon(std::string_view t) { Write([&] { window_.ShowBalloon(t); }); }
void RunView::AppendLog(std::string_view t) { Write([&] { window_.AppendLog(t); }); }
void RunView::ShowMessage(std::string_view t, std::string_view title) { Write([&] { window_.ShowMessage(t, title); }); }

int RunView::AddRow(std::string_view c) {
    // Stays -1 when Write drops the call. A stop request is never withdrawn, so later cells for
    // that row are dropped as well.
    int row = -1;
    Write([&] { row = window_.AddRow(c); });
    return row;
}

}  // namespace plemora
