#include "app/batch_toggle.h"

#include <algorithm>
#include <iterator>

#include "common/error_text.h"
#include "foundation/progress.h"
#include "foundation/run_view.h"

namespace plemora {

BatchButton ButtonOf(Batch batch) {
    Control button = Control::按钮21;
    if (batch == Batch::SingleVideo) button = Control::按钮9;
    if (batch == Batch::Matting) button = Control::按钮10;
    return {button, EntryOf(button).text};
}

BatchToggles::BatchToggles(MainView& view, BatchHooks hooks) : view_(view), hooks_(std::move(hooks)) {}

void BatchToggles::SetRoutine(Batch batch, RefusingRoutine routine) { routines_[Index(batch)] = std::move(routine); }

void BatchToggles::SetRoutine(Batch batch, BatchRoutine routine) {
    if (!routine) return SetRoutine(batch, RefusingRoutine());
    SetRoutine(batch, [routine = std::move(routine)](MainView& view, std::stop_token stop, const auto&) {
        routine(view, std::move(stop));
    });
}

void BatchToggles::Show(Batch batch, BatchState state) {
    states_[Index(batch)] = state;
    const BatchButton button = ButtonOf(batch);
    view_.SetText(button.button, state == BatchState::Running ? kStopCaption : button.startCaption);
    if (state == BatchState::Idle && hooks_.noneRunning &&
        std::none_of(std::begin(states_), std::end(states_), [](BatchState s) { return s == BatchState::Running; }))
        hooks_.noneRunning();
}

void BatchToggles::Toggle(Batch batch) {
    if (State(batch) == BatchState::Running) {
        // Stopped and captioned in one step on the window's thread: whatever the run writes after this is
        // dropped. The worker sees its stop token and unwinds on its own.
        view_.Invoke([&] {
            StopWorker(workers_[Index(batch)]);
            Show(batch, BatchState::Idle);
            view_.SetTaskbarProgress(0, 0, false);
        });
        return;
    }
    Start(batch);
}

bool BatchToggles::AnyRunning() const {
    for (const WorkerHandle& worker : workers_)
        if (IsWorkerRunning(worker)) return true;
    return false;
}

void BatchToggles::StartInstead(Batch batch, RefusingRoutine routine) {
    if (State(batch) == BatchState::Running) return;
    Start(batch, &routine);
}

void BatchToggles::Start(Batch batch, const RefusingRoutine* instead) {
    // There is one editor to drive: two batches would click into each other's drafts. A stopped batch that
    // is still unwinding sends nothing more, so the states decide.
    bool otherOn = false;
    for (const Batch other : {Batch::SingleVideo, Batch::Matting, Batch::Subtitles})
        otherOn = otherOn || (other != batch && State(other) == BatchState::Running);
    if (otherOn) {
        view_.ShowMessage("另一个批量任务正在进行，请先停止它，再开始这一个。");
        return;
    }
    if (hooks_.stopStartupTimer) hooks_.stopStartupTimer();
    // Running before the worker starts: one that ends at once gives the caption back after this, not before.
    // "开始制作" is the batch's to say, once it has found nothing missing.
    Show(batch, BatchState::Running);
    RefusingRoutine routine = instead ? *instead : routines_[Index(batch)];
    const int run = ++runs_[Index(batch)];
    // Every run still telling its end gives way: the status bar, the taskbar and the balloon are the new one's.
    for (std::stop_source& retire : retire_) retire.request_stop();
    retire_[Index(batch)] = std::stop_source();
    workers_[Index(batch)] = StartWorker([this, routine, batch, run, retired = retire_[Index(batch)].get_token()](
                                             std::stop_token stop) {
        RunView runView(view_, stop, retired);
        // Only while this run still owns the button: the user may have stopped it and started another.
        const auto idleIfOwner = [this, batch, run] {
            if (runs_[Index(batch)] == run) Show(batch, BatchState::Idle);
        };
        try {
            if (routine) {
                routine(runView, stop, [&] {
                    runView.Invoke([&] {
                        if (!stop.stop_requested()) idleIfOwner();
                    });
                });
            }
        } catch (...) {
            ReportProgress(runView, "出错：" + DescribeError(std::current_exception()));
        }
        // Not once stopped: the stop gave the caption back already. Nor once a newer run owns the button: a
        // refused run gave it back before its message, and the user may have started another meanwhile.
        view_.Invoke([&] {
            if (!stop.stop_requested()) idleIfOwner();
        });
    });
    if (!workers_[Index(batch)]) {
        Show(batch, BatchState::Idle);
        view_.ShowMessage("无法开始批量处理：系统资源不足，请关闭一些程序后再试。");
    }
}

std::optional<Batch> BatchOfPage(int page) {
    switch (page) {
        case 1:
            return Batch::SingleVideo;
        case 2:
            return Batch::Matting;
        case 3:
            return Batch::Subtitles;
        default:
            return std::nullopt;
    }
}

bool BatchToggles::StopRunning() {
    for (const Batch batch : {Batch::SingleVideo, Batch::Matting, Batch::Subtitles}) {
        if (State(batch) != BatchState::Running) continue;
        Toggle(batch);
        return true;
    }
    return false;
}

void BatchToggles::ToggleOnPage(int page) {
    // A batch that runs is stopped from any page: the key is how the user takes the mouse back.
    if (StopRunning()) return;
    if (const std::optional<Batch> batch = BatchOfPage(page)) Toggle(*batch);
}

}  // namespace plemora
