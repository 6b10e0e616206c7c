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

struct BatchButton {
    Control button;
    std::string_view startCaption;
};

inline constexpr std::string_view kStopCaption = "停止";

BatchButton ButtonOf(Batch batch);
// The batch of a page of 高级选择夹1; none for the help and the tools.
std::optional<Batch> BatchOfPage(int page);

using BatchRoutine = std::function<void(MainView&, std::stop_token)>;

struct BatchHooks {
    std::function<void()> stopStartupTimer;
};

// Lives on the UI thread; every method is called there.
class BatchToggles {
public:
    BatchToggles(MainView& view, BatchHooks hooks);

    void SetRoutine(Batch batch, BatchRoutine routine);
    void Toggle(Batch batch);
    // The hotkey: stops the batch that runs, whatever the page; else starts the batch of the page in front.
    void ToggleOnPage(int page);

    bool AnyRunning() const;
    const WorkerHandle& Worker(Batch batch) const { return workers_[Index(batch)]; }

private:
    static int Index(Batch batch) { return static_cast<int>(batch) - 1; }
    void Start(Batch batch);
    bool IsOn(Batch batch);  // its button says 停止

    MainView& view_;
    BatchHooks hooks_;
    BatchRoutine routines_[3];
    WorkerHandle workers_[3];
    int runs_[3] = {};  // started so far, per batch: the last one owns the button
};

}  // namespace plemora
