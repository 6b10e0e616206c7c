/*
 * Derives evenly spaced text cues from the draft's length alone, as JSON strings, then appends the
 * materials and one track whose segments point to them by id.
 */
#include "recognition.h"

#include <algorithm>

#include "drafts/draft_document.h"

namespace plemora::draftgen {

RecognisedCues SimulatedRecognition(int64_t draftLengthUs) {
    RecognisedCues cues;
    std::string segments;
    int k = 1;
    // A length of 6,000,000 gives cues at 0, 2,500,000 and 5,000,000, the last cut to 1,000,000; a
    // length of 0 gives no cues, yet still a track with empty segments.
    for (int64_t start = 0; start < draftLengthUs; start += kRecognisedCueUs, ++k) {
        const std::string id = "RECOGNISED-" + std::to_string(k);
        // The raw string keeps the backslashes, so the markup's quotes stay escaped inside the
        // JSON content string.
        cues.materials.push_back(R"({"id":")" + id + R"(","type":"subtitle","content":")" +
                                 R"(<font id=\"\" path=\"C:/sim.ttf\"><size=8.000000>第)" + std::to_string(k) +
                                 R"(句</size></font>"})");
        if (!segments.empty()) segments += ",";
        segments += R"({"id":"SEGMENT-)" + id + R"(","material_id":")" + id + R"(","target_timerange":{"start":)" +
                    std::to_string(start) + R"(,"duration":)" +
                    std::to_string(std::min(kRecognisedCueUs, draftLengthUs - start)) + "}}";
    }
    cues.track = R"({"type":"text","segments":[)" + segments + "]}";
    return cues;
}

void AddRecognisedCues(DraftDocument& draft) {
    const RecognisedCues cues = SimulatedRecognition(draft.GetInt64("//duration"));
    for (const std::string& material : cues.materials) draft.AppendJson("//materials.texts", material);
    draft.AppendJson("//tracks", cues.track);
}

}  // namespace plemora::draftgen
