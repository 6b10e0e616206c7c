// What the editor's speech recognition adds to a draft, made predictable for the simulated and model editors:
// one cue "第k句" every 2.5 s of the draft's length.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "drafts/draft_document.h"

namespace plemora::draftgen {

inline constexpr int64_t kRecognisedCueUs = 2'500'000;

struct RecognisedCues {
    std::vector<std::string> materials;  // text materials in the editor's markup, JSON objects
    std::string track;                   // one text track of their segments, a JSON object
};

RecognisedCues SimulatedRecognition(int64_t draftLengthUs);
// Adds them to the draft, as the editor saves a draft it recognised speech in.
void AddRecognisedCues(DraftDocument& draft);

}  // namespace plemora::draftgen
