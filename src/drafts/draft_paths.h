// Paths into a draft, in the path syntax of DraftDocument, and the video materials as the reports show them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "drafts/draft_document.h"

namespace plemora {

inline constexpr std::string_view kDurationPath = "//duration";  // the total length
inline constexpr std::string_view kAppVersionPath = "//last_modified_platform.app_version";
std::string TracksPath();                                                  // "//tracks"
std::string TrackPath(int track, std::string_view member);                 // "//tracks[t]." + member
std::string SegmentsPath(int track);                                       // "//tracks[t].segments"
std::string SegmentPath(int track, int segment, std::string_view member);  // "//tracks[t].segments[k]." + member
std::string VideosPath();                                                  // "//materials.videos"
std::string VideoPath(int video, std::string_view member);                 // "//materials.videos[i]." + member
std::string TextsPath();                                                   // "//materials.texts"
std::string TextPath(int text, std::string_view member);                   // "//materials.texts[i]." + member

// The timeline times of a segment, target ones included.
inline constexpr std::string_view kTargetStart = "target_timerange.start";
inline constexpr std::string_view kTargetDuration = "target_timerange.duration";
inline constexpr std::string_view kSourceStart = "source_timerange.start";
inline constexpr std::string_view kSourceDuration = "source_timerange.duration";

// Every value the clip and matting rewrites and the variations read or write (and AnalyseForClip reads): a draft loaded with it
// for a rewrite is saved with only those values changed.
const DraftReach& RewriteReach();

struct VideoMaterial {
    std::string path, id, name;
    int64_t duration = 0;
};
VideoMaterial ReadVideoMaterial(const DraftDocument& draft, int video);

// The analyses' line for video material i: "  第i个：name，长度：…" (a still picture shows as 3 s).
std::string VideoMaterialReport(int video, const VideoMaterial& material);

}  // namespace plemora
