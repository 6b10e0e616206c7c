// A draft's tracks as a timeline: every segment's place, and what kind of track holds it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drafts/draft_document.h"

namespace plemora {

enum class TrackKind { Video, Audio, Text, Other };

struct TimelineSegment {
    int64_t start = 0, duration = 0;  // on the timeline, microseconds
    std::string materialId;
    int64_t End() const;  // start + duration, held within 64 bits whatever a draft says
};

struct TimelineTrack {
    TrackKind kind = TrackKind::Other;
    std::string type;  // the draft's own word: "video", "audio", "text", "sticker", …
    std::vector<TimelineSegment> segments;
};

struct Timeline {
    int64_t length = 0;  // the draft's length
    std::vector<TimelineTrack> tracks;
    int64_t End() const;  // the later of the length and the last segment's end
};

// Every track with its kind: reads beyond a rewrite's reach, so for a draft loaded whole.
Timeline ReadTimeline(const DraftDocument& draft);
// The times of `shape`'s tracks as `draft` holds them, kinds taken from `shape`: within a rewrite's reach, so a
// draft loaded for a rewrite is never built whole. A track `shape` lacks is of no known kind.
Timeline ReadTimelineLike(const DraftDocument& draft, const Timeline& shape);

// A track's type as the user reads it: "视频", "音频", "文字", "贴纸", … or the draft's own word.
std::string TrackTypeName(std::string_view type);
// The same for a track read, "其他" when it has no type.
std::string TrackKindName(const TimelineTrack& track);

}  // namespace plemora
