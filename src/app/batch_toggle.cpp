#include "app/batch_toggle.h"

#include "app/progress.h"

namespace plemora {

BatchButton ButtonOf(Batch batch) {
    return batch == Batch::SingleVideo ? BatchButton{"按钮9", "开始批量处理"} : BatchButton{"按钮10", "开始抠图换背景"};
}

BatchToggles::BatchToggles(MainView& view, BatchHooks hooks) : view_(view), hooks_(std::move(hooks)) {}

void BatchToggles::SetRoutine(Batch batch, BatchRoutine routine) { routines_[Index(batch)] = std::move(routine); }

void BatchToggles::Toggle(Batch batch) {
    const BatchButton button = ButtonOf(batch);
    if (view_.Text(button.button) != button.startCaption) {
        // The caption returns at once; the worker sees its stop token and unwinds on its own.
        StopWorker(workers_[Index(batch)]);
        view_.SetText(button.button, button.startCaption);
        return;
    }
    Start(batch);
}

void BatchToggles::Start(Batch batch) {
    const BatchButton button = ButtonOf(batch);
    if (hooks_.stopStartupTimer) hooks_.stopStartupTimer();
    if (hooks_.probeToolPresent && !hooks_.probeToolPresent()) {
        view_.ShowMessage(kMissingProbeMessage);
        if (hooks_.startProbeDownload) hooks_.startProbeDownload();
        return;
    }
    ReportProgress(view_, "开始制作");
    MainView& view = view_;
    BatchRoutine routine = routines_[Index(batch)];
    workers_[Index(batch)] = StartWorker([&view, routine, button](std::stop_token stop) {
        if (routine) routine(view, stop);
        // A stopped batch already has its start caption back, and may have been started again since.
        if (!stop.stop_requested()) view.SetText(button.button, button.startCaption);
    });
    lastStarted_ = static_cast<int>(batch);
    view_.SetText(button.button, kStopCaption);
}

void BatchToggles::ToggleLastStarted() {
    Toggle(lastStarted_ == static_cast<int>(Batch::SingleVideo) ? Batch::SingleVideo : Batch::Matting);
}

}  // namespace plemora
