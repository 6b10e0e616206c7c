// The figures an analysis records and the batches read: TemplateInfo and its companions.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "drafts/template_choice.h"
#include "drafts/template_info.h"
#include "editor_env/draft_files.h"

namespace plemora {

struct VariationChoices;

// The editor's length of a still picture, in microseconds.
inline constexpr int64_t kStillPictureLength = 10'800'000'000;
// How a still picture is shown in reports.
inline constexpr int64_t kStillPictureShownLength = 3'000'000;

struct TemplateFigures {
    TemplateInfo info;           // never emptied: an analysis adds to what earlier ones left
    std::string draftFile;       // TemplateDraftFile
    int64_t trimDifference = 0;  // TrimDifference, microseconds
};

// Shared by the window, the analyses and the batches. Readers get figures that never change under them;
// an analysis builds the next figures from a copy and publishes them at once. The lock is held only for
// a pointer's copy: never across a file's reading or a call into the window.
class TemplateState {
public:
    TemplateState() : current_(std::make_shared<const TemplateFigures>()) {}

    std::shared_ptr<const TemplateFigures> Current() const {
        std::lock_guard lock(mutex_);
        return current_;
    }

    // `change` works on a copy of the current figures, outside the lock.
    template <typename Change>
    void Update(Change&& change) {
        auto next = std::make_shared<TemplateFigures>(*Current());
        change(*next);
        std::lock_guard lock(mutex_);
        current_ = std::move(next);
    }

    // The templates of the single-video batch when there are several, with their analyses as last read.
    std::shared_ptr<const TemplateChoice> Choice() const {
        std::lock_guard lock(mutex_);
        return choice_;
    }
    // A new choice; returns its generation.
    uint64_t SetChoice(TemplateChoice choice) {
        auto next = std::make_shared<const TemplateChoice>(std::move(choice));
        std::lock_guard lock(mutex_);
        choice_ = std::move(next);
        return ++choiceGeneration_;
    }
    // The choice and its generation, for an analysis that publishes it read.
    std::pair<std::shared_ptr<const TemplateChoice>, uint64_t> ChoiceToAnalyse() const {
        std::lock_guard lock(mutex_);
        return {choice_, choiceGeneration_};
    }
    // Publishes the analysed choice unless a newer choice was made meanwhile (its own analysis follows).
    bool PublishAnalysedChoice(TemplateChoice analysed, uint64_t generation) {
        auto next = std::make_shared<const TemplateChoice>(std::move(analysed));
        std::lock_guard lock(mutex_);
        if (generation != choiceGeneration_) return false;
        choice_ = std::move(next);
        return true;
    }

    // The single-video batch's variations, as "每个视频不同…" chose them.
    std::shared_ptr<const VariationChoices> Variations() const;  // never null
    void SetVariations(const VariationChoices& choices);

    std::string SelectedExtension() const {
        std::lock_guard lock(mutex_);
        return selectedExtension_;
    }
    void SetSelectedExtension(std::string extension) {
        std::lock_guard lock(mutex_);
        selectedExtension_ = std::move(extension);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const TemplateFigures> current_;
    std::shared_ptr<const TemplateChoice> choice_ = std::make_shared<const TemplateChoice>();
    uint64_t choiceGeneration_ = 0;
    std::string selectedExtension_;  // SelectedExtension
    std::shared_ptr<const VariationChoices> variations_;
};

// Microseconds as seconds, a decimal number without trailing zeros: 11993908 -> "11.993908", 3000000 -> "3".
std::string FormatSeconds(int64_t micros);

// A length as the template reports give it: seconds to two decimals, then the exact microseconds, so that
// nothing is lost to the rounding: 12733333 -> "12.73 秒（12733333 微秒）". A length under 0.005 s keeps its
// digits rather than read as 0: 4000 -> "0.004 秒（4000 微秒）".
std::string SecondsAndMicros(int64_t micros);

}  // namespace plemora
