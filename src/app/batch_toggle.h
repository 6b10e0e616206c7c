// The start and stop halves of the three batch buttons, and the hotkey that toggles the batch of the page in front.
#pragma once
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "foundation/main_view.h"
#include "foundation/workers.h"

namespace plemora {

enum class Batch { SingleVideo = 1, Matting = 2, Subtitles = 3 };

// Whether a batch runs is the toggles' to know; its button's caption only shows it.
enum class BatchState { Idle, Running };

struct BatchButton {
    Control button;
    std::string_view startCaption;  // the table's caption
};

BatchButton ButtonOf(Batch batch);
// The batch of a page of 高级选择夹1; none for the help and the tools.
std::optional<Batch> BatchOfPage(int page);

using BatchRoutine = std::function<void(MainView&, std::stop_token)>;
// A batch that may find it cannot start: it calls `refused` before it says why, and its button is given back at
// once, so that the user may start it again while the message is up.
using RefusingRoutine = std::function<void(MainView&, std::stop_token, const std::function<void()>& refused)>;

struct BatchHooks {
    std::function<void()> stopStartupTimer;
    // No batch runs any more (one ended or was stopped): what shows one runs goes.
    std::function<void()> noneRunning{};
};

// Lives on the UI thread; every method is called there.
class BatchToggles {
public:
    BatchToggles(MainView& view, BatchHooks hooks);

    void SetRoutine(Batch batch, RefusingRoutine routine);
    void SetRoutine(Batch batch, BatchRoutine routine);  // one that never refuses
    void Toggle(Batch batch);
    // Starts the batch with `routine` for this once (the step-by-step trial), as its button would; nothing while
    // that batch runs, whose button stops it.
    void StartInstead(Batch batch, RefusingRoutine routine);
    // The hotkey: stops the batch that runs, whatever the page; else starts the batch of the page in front.
    void ToggleOnPage(int page);
    // Stops the batch that runs, as its 停止 button does; false when none runs.
    bool StopRunning();

    BatchState State(Batch batch) const { return states_[Index(batch)]; }
    bool AnyRunning() const;  // a worker, a stopped one still unwinding among them
    const WorkerHandle& Worker(Batch batch) const { return workers_[Index(batch)]; }

private:
    static int Index(Batch batch) { return static_cast<int>(batch) - 1; }
    void Start(Batch batch, const RefusingRoutine* instead = nullptr);
    // The state, and the caption that shows it.
    void Show(Batch batch, BatchState state);

    MainView& view_;
    BatchHooks hooks_;
    RefusingRoutine routines_[3];
    BatchState states_[3] = {};
    WorkerHandle workers_[3];
    int runs_[3] = {};  // started so far, per batch: the last one owns the button
    // Retires a batch's run when the next run of any batch starts: an old run still telling its end writes no
    // more.
    std::stop_source retire_[3];
};

}  // namespace plemora
