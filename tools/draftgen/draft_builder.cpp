#include "draft_builder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

#include "common/paths.h"
#include "json/json_string.h"

namespace plemora::draftgen {
namespace {

// The arguments are start first, then duration, though the JSON puts duration first.
std::string Range(int64_t start, int64_t duration) {
    return "{\"duration\":" + std::to_string(duration) + ",\"start\":" + std::to_string(start) + "}";
}

std::string SegmentJson(const Segment& s, int index) {
    std::string json =
        "{\"cartoon\":false,\"clip\":{\"alpha\":1.0,\"flip\":{\"horizontal\":false,\"vertical\":false},"
        "\"rotation\":0.0,\"scale\":{\"x\":1.0,\"y\":1.0},\"transform\":{\"x\":0.0,\"y\":0.0}},"
        "\"extra_material_refs\":[],\"id\":" +
        JsonString("SEG-" + std::to_string(index)) +
        ",\"intensifies_audio\":false,\"is_placeholder\":false,"
        "\"material_id\":" +
        JsonString(s.materialId) + ",\"render_index\":" + std::to_string(index) +
        ",\"reverse\":false,\"source_timerange\":" +
        (s.hasSource ? Range(s.sourceStart, s.sourceDuration) : std::string("null")) +
        ",\"speed\":1.0,\"target_timerange\":" + Range(s.targetStart, s.targetDuration) +
        ",\"visible\":true,\"volume\":1.0}";
    return json;
}

// Draws 32 hex digits, with hyphens before digits 8, 12, 16 and 20: groups of 8-4-4-4-12, 36
// characters in all. Each digit takes one number from the generator, so an added or removed call
// shifts everything drawn after it.
std::string Uuid(std::mt19937& random) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += kHex[random() % 16];
    }
    return id;
}

}  // namespace

// Text has no source file to cut from: the source range stays zero and the last field, false,
// makes SegmentJson write null for it.
Segment TextSegment(std::string materialId, int64_t start, int64_t duration) {
    return {std::move(materialId), 0, 0, start, duration, false};
}

// The result holds raw quotes; DraftJson escapes them when it passes the content through Quote, so
// they must not be escaped here as well.
std::string TextMarkup(std::string_view text) {
    return "<font id=\"\" path=\"C:/Program Files/JianyingPro/2.3.0.6763/Resources/Font/SourceHanSansCN-Regular.otf\">"
           "<color=(1.000000, 1.000000, 1.000000, 1.000000)><size=15.000000>" +
           std::string(text) + "</size></color></font>";
}

std::string DraftJson(const Draft& draft) {
    std::string json = "{";
    if (draft.canvasWidth != 0 || draft.canvasHeight != 0) {
        json += "\"canvas_config\":{\"height\":" + std::to_string(draft.canvasHeight) +
                ",\"ratio\":\"original\",\"width\":" + std::to_string(draft.canvasWidth) + "},";
    }
    json +=
        "\"color_space\":0,"
        "\"duration\":" +
        std::to_string(draft.duration) +
        ",\"fps\":30.0,\"id\":\"91E08AC5-22FB-47e2-9AA0-7DC300FAEA2B\","
        "\"last_modified_platform\":{\"app_id\":3704,\"app_source\":\"lv\",\"app_version\":" +
        JsonString(draft.appVersion) + ",\"os\":\"windows\",\"os_version\":\"10.0.19044\"},\"materials\":{";
    json += "\"audios\":[";
    for (size_t i = 0; i < draft.audios.size(); ++i) {
        const Audio& a = draft.audios[i];
        if (i) json += ",";
        json += "{\"category_name\":\"local\",\"check_flag\":1,\"duration\":" + std::to_string(a.duration) +
                ",\"id\":" + JsonString(a.id) + ",\"name\":" + JsonString(a.name) + ",\"path\":" + JsonString(a.path) +
                ",\"type\":\"extract_music\",\"wave_points\":[]}";
    }
    json += "],\"texts\":[";
    for (size_t i = 0; i < draft.texts.size(); ++i) {
        if (i) json += ",";
        json += "{\"alignment\":1,\"content\":" + JsonString(draft.texts[i].content) +
                ",\"font_size\":15.0,\"id\":" + JsonString(draft.texts[i].id) + ",\"type\":\"text\"}";
    }
    json += "],\"videos\":[";
    for (size_t i = 0; i < draft.videos.size(); ++i) {
        const Video& v = draft.videos[i];
        if (i) json += ",";
        json += "{\"duration\":" + std::to_string(v.duration) + ",\"height\":1920,\"id\":" + JsonString(v.id) +
                ",\"material_name\":" + JsonString(v.name) + ",\"path\":" + JsonString(v.path) +
                ",\"type\":" + JsonString(v.photo ? "photo" : "video") + ",\"width\":1080}";
    }
    json += "]},\"tracks\":[";
    int index = 0;
    for (size_t t = 0; t < draft.tracks.size(); ++t) {
        if (t) json += ",";
        json +=
            "{\"attribute\":0,\"flag\":0,\"id\":" + JsonString("TRACK-" + std::to_string(t + 1)) + ",\"segments\":[";
        for (size_t k = 0; k < draft.tracks[t].segments.size(); ++k) {
            if (k) json += ",";
            json += SegmentJson(draft.tracks[t].segments[k], index++);
        }
        json += "],\"type\":" + JsonString(draft.tracks[t].type) + "}";
    }
    json += "],\"version\":360000}";
    return json;
}

std::string MetaJson(std::string_view draftName) {
    return "{\"draft_cover\":\"draft_cover.jpg\",\"draft_fold_path\":\"\",\"draft_id\":\"6513270E-269E-0D37-F2A7-"
           "4DE452E6B438\","
           "\"draft_name\":" +
           JsonString(draftName) + ",\"draft_root_path\":\"\",\"tm_duration\":0}";
}

// Adds whole batches until the serialised draft reaches minBytes, so the result can overshoot by
// most of a batch.
Draft LargeDraft(size_t minBytes, unsigned seed) {
    std::mt19937 random(seed);
    Draft draft;
    // The pushes below address these tracks by position, 0 to 4, so the order here must match
    // them.
    draft.tracks = {{"video", {}}, {"text", {}}, {"video", {}}, {"sticker", {}}, {"audio", {}}};
    int64_t mainEnd = 0;
    // The n == 0 test forces one batch even when minBytes is tiny, so there are at least 200
    // clips.
    for (int n = 0; DraftJson(draft).size() < minBytes || n == 0; ++n) {
        // Grow in batches: serialising the whole draft after every segment would be quadratic.
        for (int batch = 0; batch < 200; ++batch) {
            const bool photo = random() % 5 == 0;
            // A photo counts as three hours long, of which 3 s are used. A video lasts from 2 s to
            // just under 22 s and half of it is used: a 10 s clip gives 5 s on the main track and
            // 2.5 s on the second video track.
            const int64_t length = photo ? 10'800'000'000 : 2'000'000 + random() % 20'000'000;
            const int64_t used = photo ? 3'000'000 : length / 2;
            Video video{Uuid(random),
                        "D:/素材/批量/片段" + std::to_string(draft.videos.size() + 1) + (photo ? ".png" : ".mp4"),
                        "片段" + std::to_string(draft.videos.size() + 1) + (photo ? ".png" : ".mp4"), length, photo};
            draft.tracks[0].segments.push_back({video.id, 0, used, mainEnd, used});
            draft.tracks[2].segments.push_back({video.id, 0, used / 2, mainEnd, used / 2});
            Text text{Uuid(random),
                      TextMarkup("第" + std::to_string(draft.texts.size() + 1) + "句字幕：今天也要好好创作😀")};
            draft.tracks[1].segments.push_back({text.id, 0, 0, mainEnd, used, false});
            draft.tracks[3].segments.push_back({Uuid(random), 0, used, mainEnd, used});
            draft.tracks[4].segments.push_back({Uuid(random), 0, used, mainEnd, used});
            // Moved only now, since the segments above still read the ids from these two.
            draft.videos.push_back(std::move(video));
            draft.texts.push_back(std::move(text));
            // The next clip starts where this one ends, so the main track has no gaps and its end
            // is the draft's duration.
            mainEnd += used;
        }
        draft.duration = mainEnd;
    }
    return draft;
}

// One clip, one title and one picture, each on its own track and all spanning the full 10 s. The
// clip is 12 s long, so its last 2 s stay unused.
Draft SampleTemplate(std::string_view clipFolder) {
    Draft draft;
    draft.duration = 10'000'000;
    const std::string folder(clipFolder);
    // The materials must be filled in before the tracks, which take their ids from them.
    draft.videos = {{"A1B2C3D4-0001-4000-8000-000000000001", folder + "/模板片段.mp4", "模板片段.mp4", 12'000'000},
                    {"A1B2C3D4-0002-4000-8000-000000000002", folder + "/角标.png", "角标.png", 10'800'000'000, true}};
    draft.texts = {{"A1B2C3D4-0003-4000-8000-000000000003", TextMarkup("标题")}};
    draft.tracks = {
        {"video", {{draft.videos[0].id, 0, 10'000'000, 0, 10'000'000}}},
        {"text", {{draft.texts[0].id, 0, 0, 0, 10'000'000, false}}},
        {"video", {{draft.videos[1].id, 0, 10'000'000, 0, 10'000'000}}},
    };
    return draft;
}

Draft ShowcaseTemplate(std::string_view clipFolder) {
    Draft draft;
    draft.duration = 12'000'000;
    const std::string folder(clipFolder);
    draft.videos = {{"B1B2C3D4-0001-4000-8000-000000000001", folder + "/口播.mp4", "口播.mp4", 15'000'000},
                    {"B1B2C3D4-0002-4000-8000-000000000002", folder + "/封面.png", "封面.png", 10'800'000'000, true},
                    {"B1B2C3D4-0003-4000-8000-000000000003", folder + "/角标.mp4", "角标.mp4", 12'000'000}};
    draft.texts = {{"B1B2C3D4-0004-4000-8000-000000000004", TextMarkup("开场白")},
                   {"B1B2C3D4-0005-4000-8000-000000000005", TextMarkup("标题")}};
    draft.audios = {{"B1B2C3D4-0006-4000-8000-000000000006", "D:/音乐/背景.mp3", "背景.mp3", 30'000'000}};
    draft.tracks = {
        // 8 s cut from the 15 s recording from its second 2, then a still picture for 4 s.
        {"video",
         {{draft.videos[0].id, 2'000'000, 8'000'000, 0, 8'000'000},
          {draft.videos[1].id, 0, 4'000'000, 8'000'000, 4'000'000}}},
        {"audio", {{"B1B2C3D4-0006-4000-8000-000000000006", 0, 12'000'000, 0, 12'000'000}}},
        {"text", {TextSegment(draft.texts[0].id, 0, 4'000'000), TextSegment(draft.texts[1].id, 4'000'000, 8'000'000)}},
        {"video", {{draft.videos[2].id, 0, 12'000'000, 0, 12'000'000}}},
    };
    return draft;
}

bool WriteDraftFolder(const std::string& folder, const Draft& draft) {
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, opening the first file
    // fails and the function returns false.
    std::filesystem::create_directories(ToFsPath(folder), ec);
    const auto write = [&](std::string_view name, const std::string& bytes) {
        std::ofstream out(ToFsPath(JoinPath(folder, name)), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    };
    // The metadata is written only once the content has succeeded. The draft is named after the
    // last part of the folder's path: D:/drafts/demo gives demo.
    return write("draft_content.json", DraftJson(draft)) &&
           write("draft_meta_info.json", MetaJson(FromFsPath(ToFsPath(folder).filename())));
}

}  // namespace plemora::draftgen
