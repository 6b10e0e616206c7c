// Drafts in the editor's format, made from a short description: for tests, the demo and benchmarks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plemora::draftgen {

struct Video {
    std::string id, path, name;
    int64_t duration = 0;  // 10,800,000,000 for a still picture
    bool photo = false;
};

// A music material, as the editor keeps a file put on an audio track.
struct Audio {
    std::string id, path, name;
    int64_t duration = 0;
};

struct Text {
    std::string id, content;  // content as the editor stores it, markup included
};

struct Segment {
    std::string materialId;
    int64_t sourceStart = 0, sourceDuration = 0, targetStart = 0, targetDuration = 0;
    bool hasSource = true;  // text segments have no source range
};

// A segment of a text track: `start` and `duration` on the timeline, no source range.
Segment TextSegment(std::string materialId, int64_t start, int64_t duration);

struct Track {
    std::string type;  // "video", "text", "audio", "sticker"
    std::vector<Segment> segments;
};

struct Draft {
    int64_t duration = 0;
    std::string appVersion = "2.3.0";
    std::vector<Video> videos;
    std::vector<Text> texts;
    std::vector<Audio> audios;
    std::vector<Track> tracks;
    int canvasWidth = 1080, canvasHeight = 1920;  // both 0: no canvas_config at all
};

// The editor's title markup around a plain text.
std::string TextMarkup(std::string_view text);

std::string DraftJson(const Draft& draft);
std::string MetaJson(std::string_view draftName);

// A realistic draft of at least `minBytes`: many segments on several tracks, texts with markup, still pictures.
Draft LargeDraft(size_t minBytes, unsigned seed);

// The three-part sample template of the demo: a main-track video, a title over the whole length, an overlay.
Draft SampleTemplate(std::string_view clipFolder);

// A template with a main track of a trimmed recording and a still picture, music, two texts and an overlay:
// 12 s long, of which 7 s of the 15 s recording were cut away.
Draft ShowcaseTemplate(std::string_view clipFolder);

// Writes draft_content.json and draft_meta_info.json into `folder` (made when missing).
bool WriteDraftFolder(const std::string& folder, const Draft& draft);

}  // namespace plemora::draftgen
