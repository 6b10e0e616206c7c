// TemplateInfo: the figures an analysis records of a template draft, for the rewrites to read.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plemora {

// A segment's times, in microseconds.
struct SegmentTimes {
    int64_t sourceDuration = 0, sourceStart = 0;  // source_timerange
    int64_t targetDuration = 0, targetStart = 0;  // target_timerange
};

// A segment as the analysis found it.
struct SegmentFigures {
    std::string materialId;
    int videoNumber = 0;  // the number (from 1) its material id had among the videos then; 0 when none had it
    SegmentTimes times;
};

struct MainSegment : SegmentFigures {
    std::string path;  // its video's path, "" when no video had its material id
};

// One of the draft's video materials.
struct VideoFigures {
    std::string path, id, name;
    int64_t length = 0;  // the editor's: a still picture has kStillPictureLength
};

// One of the matting template's two tracks: the background picture on the main track, the clip on the second.
struct MattingTrack {
    std::string path, name;  // of the track's video material
    std::string materialId;  // the first segment's, or the material's when the track is missing
    int videoNumber = 0;     // as a single-video analysis numbered the first segment's material: this one numbers none
    int64_t length = 0;      // the first segment's source length, or the material's when the track is missing
    int segmentCount = 0;
    SegmentTimes times;  // of the first segment
};

struct MattingFigures {
    MattingTrack picture, video;
};

// Never emptied: an analysis writes over what an earlier one recorded and leaves the rest (a longer template's
// videos and segments stay past the counts of a shorter one read after it). A figure never recorded reads as
// empty or 0, through the lookups below.
struct TemplateInfo {
    // Both analyses.
    int64_t totalLength = 0;
    std::string editorVersion;
    int videoCount = 0;

    // The single-video template's.
    int textCount = 0;
    std::vector<std::string> texts;    // text n's content at n - 1, the editor's markup and all
    std::vector<VideoFigures> videos;  // video n at n - 1
    int mainSegmentCount = 0;
    std::vector<MainSegment> mainSegments;  // segment n at n - 1
    // The last segment of each track after the main track, by track number (tracks without segments have none).
    std::map<int, SegmentFigures> trackEnds;
    // The same by the track's segment count: tracks of equal count share one.
    std::map<int, SegmentFigures> trackEndsBySegmentCount;
    int lastTrackSegmentCount = 0;  // of the last track after the main track
    bool musicTrack = false;        // an audio track of one segment, whose music a variation may replace

    MattingFigures matting;

    // The number of the last video with material id `id`, 0 when none had it.
    int VideoNumberOf(std::string_view id) const;
    void SetVideoNumber(std::string_view id, int number);

    const VideoFigures& Video(int number) const;
    const MainSegment& MainSegmentAt(int segment) const;
    const SegmentFigures& TrackEnd(int track) const;

    VideoFigures& RecordVideo(int number);
    MainSegment& RecordMainSegment(int segment);
    std::string& RecordText(int text);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    // Material ids of several analyses: a later one's number replaces an earlier one's.
    std::unordered_map<std::string, int, Hash, std::equal_to<>> videoNumbers_;
};

}  // namespace plemora
