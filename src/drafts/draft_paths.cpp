#include "drafts/draft_paths.h"

#include "drafts/template_state.h"

namespace plemora {

std::string TracksPath() { return "//tracks"; }
std::string TrackPath(int track, std::string_view member) {
    return "//tracks[" + std::to_string(track) + "]." + std::string(member);
}
std::string SegmentsPath(int track) { return "//tracks[" + std::to_string(track) + "].segments"; }
// Built in one piece: a rewrite asks for thousands of these.
std::string SegmentPath(int track, int segment, std::string_view member) {
    std::string path;
    // The fixed pieces take 22 characters and an int at most 11, so 22 + 11 + 11 = 44 fits in the
    // 48 and the appends need not reallocate.
    path.reserve(48 + member.size());
    path.append("//tracks[").append(std::to_string(track)).append("].segments[").append(std::to_string(segment));
    return path.append("].").append(member);
}
std::string VideosPath() { return "//materials.videos"; }
std::string VideoPath(int video, std::string_view member) {
    return VideosPath() + "[" + std::to_string(video) + "]." + std::string(member);
}
std::string TextsPath() { return "//materials.texts"; }
std::string TextPath(int text, std::string_view member) {
    return TextsPath() + "[" + std::to_string(text) + "]." + std::string(member);
}

const DraftReach& RewriteReach() {
    static const DraftReach reach{
        "//duration",
        "//materials.texts[*].content",
        "//materials.texts[*].id",
        "//materials.videos[*].id",
        "//materials.videos[*].path",
        "//materials.videos[*].material_name",
        "//materials.videos[*].duration",
        "//tracks[*].segments[*].material_id",
        "//tracks[*].segments[*].target_timerange.start",
        "//tracks[*].segments[*].target_timerange.duration",
        "//tracks[*].segments[*].source_timerange.start",
        "//tracks[*].segments[*].source_timerange.duration",
        // The variations'.
        "//tracks[*].type",
        "//tracks[*].segments[*].clip.flip.horizontal",
        "//tracks[*].segments[*].clip.scale.x",
        "//tracks[*].segments[*].clip.scale.y",
        "//tracks[*].segments[*].clip.transform.x",
        "//tracks[*].segments[*].clip.transform.y",
        "//tracks[*].segments[*].volume",
        "//materials.audios[*].id",
        "//materials.audios[*].path",
        "//materials.audios[*].name",
        "//materials.audios[*].duration",
    };
    return reach;
}

VideoMaterial ReadVideoMaterial(const DraftDocument& draft, int video) {
    // Filled by position: path, id and name are all strings, so a changed order would still
    // compile.
    return {draft.GetText(VideoPath(video, "path")), draft.GetText(VideoPath(video, "id")),
            draft.GetText(VideoPath(video, "material_name")), draft.GetInt64(VideoPath(video, "duration"))};
}

std::string VideoMaterialReport(int video, const VideoMaterial& material) {
    const int64_t shown = material.duration == kStillPictureLength ? kStillPictureShownLength : material.duration;
    return "  第" + std::to_string(video) + "个：" + material.name + "，长度：" + SecondsAndMicros(shown) + "\r\n";
}

}  // namespace plemora
