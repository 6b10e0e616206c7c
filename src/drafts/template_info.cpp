/*
 * Keeps the numbered figures of an analysis: callers count from 1, the vectors from 0. Lookups
 * change nothing and answer an unknown number, track or id with an empty record or 0, while the
 * Record methods make room for what they are asked for.
 */
#include "drafts/template_info.h"

namespace plemora {
namespace {

// Numbered from 1; one out of range is one never recorded.
template <typename T>
const T& At(const std::vector<T>& list, int number) {
    // Static, so the returned reference outlives the call.
    static const T kNone{};
    return number >= 1 && static_cast<size_t>(number) <= list.size() ? list[static_cast<size_t>(number) - 1] : kNone;
}

// `number` must be at least 1. Recording 3 into an empty list also creates empty entries 1 and 2.
// Growth may move the list, so an earlier reference must not be kept across it.
template <typename T>
T& Grown(std::vector<T>& list, int number) {
    if (static_cast<size_t>(number) > list.size()) list.resize(static_cast<size_t>(number));
    return list[static_cast<size_t>(number) - 1];
}

}  // namespace

int TemplateInfo::VideoNumberOf(std::string_view id) const {
    const auto found = videoNumbers_.find(id);
    return found == videoNumbers_.end() ? 0 : found->second;
}

void TemplateInfo::SetVideoNumber(std::string_view id, int number) {
    const auto found = videoNumbers_.find(id);
    if (found != videoNumbers_.end()) {
        found->second = number;
    } else {
        videoNumbers_.emplace(std::string(id), number);
    }
}

const VideoFigures& TemplateInfo::Video(int number) const { return At(videos, number); }

const MainSegment& TemplateInfo::MainSegmentAt(int segment) const { return At(mainSegments, segment); }

const SegmentFigures& TemplateInfo::TrackEnd(int track) const {
    static const SegmentFigures kNone{};
    const auto found = trackEnds.find(track);
    return found == trackEnds.end() ? kNone : found->second;
}

VideoFigures& TemplateInfo::RecordVideo(int number) { return Grown(videos, number); }

MainSegment& TemplateInfo::RecordMainSegment(int segment) { return Grown(mainSegments, segment); }

std::string& TemplateInfo::RecordText(int text) { return Grown(texts, text); }

}  // namespace plemora
