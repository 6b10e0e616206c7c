/*
 * Builds a Timeline from a draft by asking for one path at a time, with tracks and segments
 * numbered from 1 in the paths and from 0 in the vectors. Both readers take the times from the
 * draft; they differ in whether a track's kind comes from the draft or from an earlier timeline.
 */
#include "drafts/timeline.h"

#include <algorithm>
#include <cstdint>

#include "drafts/draft_paths.h"

namespace plemora {
namespace {

// Stickers, effects and the like become Other; the track's `type` still tells them apart.
TrackKind KindOf(std::string_view type) {
    if (type == "video") return TrackKind::Video;
    if (type == "audio") return TrackKind::Audio;
    if (type == "text") return TrackKind::Text;
    return TrackKind::Other;
}

std::vector<TimelineSegment> ReadSegments(const DraftDocument& draft, int t) {
    std::vector<TimelineSegment> segments(static_cast<size_t>(draft.CountAt(SegmentsPath(t))));
    for (size_t k = 0; k < segments.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        segments[k] = {draft.GetInt64(SegmentPath(t, n, kTargetStart)),
                       draft.GetInt64(SegmentPath(t, n, kTargetDuration)),
                       draft.GetText(SegmentPath(t, n, "material_id"))};
    }
    return segments;
}

}  // namespace

int64_t TimelineSegment::End() const {
    int64_t end = 0;
    // A sum overflows only when both parts have the same sign, so the sign of `duration` tells
    // which limit was passed.
    if (__builtin_add_overflow(start, duration, &end)) return duration > 0 ? INT64_MAX : INT64_MIN;
    return end;
}

// Segments may lie in any order, so each one is compared. Without segments the result is the
// draft's length.
int64_t Timeline::End() const {
    int64_t end = length;
    for (const TimelineTrack& track : tracks)
        for (const TimelineSegment& s : track.segments) end = std::max(end, s.End());
    return end;
}

Timeline ReadTimeline(const DraftDocument& draft) {
    Timeline timeline{draft.GetInt64(kDurationPath), {}};
    const int tracks = draft.CountAt(TracksPath());
    for (int t = 1; t <= tracks; ++t) {
        const std::string type = draft.GetText(TrackPath(t, "type"));
        timeline.tracks.push_back({KindOf(type), type, ReadSegments(draft, t)});
    }
    return timeline;
}

Timeline ReadTimelineLike(const DraftDocument& draft, const Timeline& shape) {
    Timeline timeline{draft.GetInt64(kDurationPath), {}};
    const int tracks = draft.CountAt(TracksPath());
    for (int t = 1; t <= tracks; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        // The copy brings the shape's segments along; the next line replaces them with the
        // draft's.
        TimelineTrack track = i < shape.tracks.size() ? shape.tracks[i] : TimelineTrack{};
        track.segments = ReadSegments(draft, t);
        timeline.tracks.push_back(std::move(track));
    }
    return timeline;
}

std::string TrackTypeName(std::string_view type) {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"video", "视频"},  {"audio", "音频"},  {"text", "文字"},   {"sticker", "贴纸"},
        {"effect", "特效"}, {"filter", "滤镜"}, {"adjust", "调节"},
    };
    // An unlisted word comes back unchanged, an empty one as empty.
    for (const auto& [word, name] : kNames)
        if (type == word) return std::string(name);
    return std::string(type);
}

std::string TrackKindName(const TimelineTrack& track) {
    return track.type.empty() ? "其他" : TrackTypeName(track.type);
}

}  // namespace plemora
