// The figures an analysis records and the batches read: TemplateInfo and its companions.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "drafts/draft_document.h"

namespace plemora {

// The editor's length of a still picture, in microseconds.
inline constexpr int64_t kStillPictureLength = 10'800'000'000;
// How a still picture is shown in reports.
inline constexpr int64_t kStillPictureShownLength = 3'000'000;

struct TemplateState {
    // An analysis may run on one worker while a batch reads on another: every user holds this.
    std::mutex mutex;
    DraftDocument info;             // TemplateInfo: a flat key/value store, never emptied
    std::string draftFile;          // TemplateDraftFile
    int64_t trimDifference = 0;     // TrimDifference, microseconds
    std::string selectedExtension;  // SelectedExtension
};

// Microseconds as seconds, a decimal number without trailing zeros: 11993908 -> "11.993908", 3000000 -> "3".
std::string FormatSeconds(int64_t micros);

// A draft folder's content file.
std::string DraftContentFile(std::string_view draftFolder);

}  // namespace plemora
