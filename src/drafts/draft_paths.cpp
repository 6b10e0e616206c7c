#include "drafts/draft_paths.h"

#include "drafts/template_state.h"

namespace plemora {

std::string TracksPath() { return "//tracks"; }
std::string SegmentsPath(int track) { return "//tracks[" + std::to_string(track) + "].segments"; }
std::string SegmentPath(int track, int segment, std::string_view member) {
    return SegmentsPath(track) + "[" + std::to_string(segment) + "]." + std::string(member);
}
std::string VideosPath() { return "//materials.videos"; }
std::string VideoPath(int video, std::string_view member) {
    return VideosPath() + "[" + std::to_string(video) + "]." + std::string(member);
}
std::string TextsPath() { return "//materials.texts"; }
std::string TextPath(int text, std::string_view member) {
    return TextsPath() + "[" + std::to_string(text) + "]." + std::string(member);
}

VideoMaterial ReadVideoMaterial(const DraftDocument& draft, int video) {
    return {draft.GetText(VideoPath(video, "path")), draft.GetText(VideoPath(video, "id")),
            draft.GetText(VideoPath(video, "material_name")), draft.GetInt64(VideoPath(video, "duration"))};
}

std::string VideoMaterialReport(int video, const VideoMaterial& material) {
    const int64_t shown = material.duration == kStillPictureLength ? kStillPictureShownLength : material.duration;
    const std::string number = std::to_string(video);
    return "----" + number + "---\r\n轨道" + number + "  " + material.name + "   长度：" + FormatSeconds(shown) +
           "秒\r\n------------\r\n";
}

}  // namespace plemora
