#include "drafts/template_analysis.h"

#include <algorithm>

#include "drafts/draft_paths.h"
#include "drafts/subtitles.h"
#include "drafts/timeline.h"

namespace plemora {
namespace {

struct SegmentTimes {
    int64_t sourceDuration, sourceStart, targetDuration, targetStart;
    std::string materialId;
};

SegmentTimes ReadSegment(const DraftDocument& draft, int t, int k) {
    return {draft.GetInt64(SegmentPath(t, k, kSourceDuration)), draft.GetInt64(SegmentPath(t, k, kSourceStart)),
            draft.GetInt64(SegmentPath(t, k, kTargetDuration)), draft.GetInt64(SegmentPath(t, k, kTargetStart)),
            draft.GetText(SegmentPath(t, k, "material_id"))};
}

void StoreTimes(TemplateInfo& info, const std::string& prefix, const SegmentTimes& s) {
    info.SetInt64(prefix + "素材持续", s.sourceDuration);
    info.SetInt64(prefix + "素材开始", s.sourceStart);
    info.SetInt64(prefix + "轨道持续", s.targetDuration);
    info.SetInt64(prefix + "轨道开始", s.targetStart);
}

void AnalyseMainTrack(const DraftDocument& draft, TemplateInfo& info, TemplateAnalysis& out) {
    const int segments = draft.CountAt(SegmentsPath(1));
    info.SetInt("主素材数量", segments);
    out.report += "主轨道素材一共有" + std::to_string(segments) + "段\r\n";
    int64_t sum = 0;
    for (int j = 1; j <= segments; ++j) {
        const SegmentTimes s = ReadSegment(draft, 1, j);
        const std::string m = info.GetText(s.materialId);
        const std::string path = info.GetText("轨道" + m + "file");
        int64_t length = info.GetInt64("轨道" + m + "长度");
        if (length == kStillPictureLength) length = s.sourceDuration;  // a picture lasts as long as it is shown
        sum += length;
        out.report += path + "\r\n";
        const std::string key = "主素材" + std::to_string(j);
        info.SetText(key + "id", s.materialId);
        info.SetText(key + "轨道", m);
        info.SetText(key + "file", path);
        StoreTimes(info, key, s);
        out.materials.push_back(path);
        if (j == segments) {
            const int64_t trim = sum - (s.targetStart + s.targetDuration);
            out.trimDifference = trim;
            out.report += trim > 0 ? "本次编辑把原素材缩短了" + FormatSeconds(trim) + "秒\r\n"
                                   : "本次编辑把原素材增加了" + FormatSeconds(-trim) + "秒\r\n";
            out.report += "相差微秒：" + std::to_string(trim) + "\r\n";
        }
    }
}

// Only the last segment of a track is recorded. Besides the keys by segment number, which tracks of equal
// length share, each track gets keys of its own so that the rewrite fits every track to its own template.
void AnalyseOtherTrack(const DraftDocument& draft, TemplateInfo& info, int t, TemplateAnalysis& out) {
    const int segments = draft.CountAt(SegmentsPath(t));
    info.SetInt("其他素材数量", segments);
    out.report += "其他素材一共有" + std::to_string(segments) + "段\r\n";
    if (segments == 0) return;
    const SegmentTimes s = ReadSegment(draft, t, segments);
    const std::string m = info.GetText(s.materialId);
    for (const std::string& prefix : {"其他素材" + std::to_string(segments), OtherTrackKey(t)}) {
        info.SetText(prefix + "id", s.materialId);
        info.SetText(prefix + "轨道", m);
        StoreTimes(info, prefix, s);
    }
}

// A material id is a key of the figures too: one that starts like the analysis's own keys could change them.
bool MayNameAFigure(std::string_view id) {
    for (const std::string_view prefix : {"文字", "轨道", "主素材", "其他", "总时长", "剪映版本"}) {
        if (id.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace

std::string OtherTrackKey(int track) { return "其他轨道" + std::to_string(track); }

std::string TemplateSummary(const DraftDocument& draft) {
    std::string version = draft.GetText(kAppVersionPath);
    std::string summary = "【模板摘要】\r\n剪映版本：" + (version.empty() ? std::string("未知") : version) +
                          "\r\n视频长度：" + FormatSeconds(draft.GetInt64(kDurationPath)) + " 秒\r\n";
    const int tracks = draft.CountAt(TracksPath());
    summary += "轨道：" + std::to_string(tracks) + " 条\r\n";
    constexpr int kTracksShown = 20;
    for (int t = 1; t <= std::min(tracks, kTracksShown); ++t) {
        const std::string type = draft.GetText(TrackPath(t, "type"));
        const std::string kind = type.empty() ? "未知" : TrackTypeName(type);
        summary += "  第 " + std::to_string(t) + " 条" + (t == 1 ? "（主轨道）" : "") + "：" + kind + "，" +
                   std::to_string(draft.CountAt(SegmentsPath(t))) + " 段\r\n";
    }
    const int texts = draft.CountAt(TextsPath());
    summary += "文字：" + std::to_string(texts) + " 段\r\n";
    // A summary stays short however long the template: the first texts, the rest counted.
    constexpr int kTextsShown = 20;
    if (texts > kTextsShown) summary += "  （下面是前 " + std::to_string(kTextsShown) + " 段）\r\n";
    for (int i = 1; i <= std::min(texts, kTextsShown); ++i) {
        std::string text = SubtitleText(draft.GetText(TextPath(i, "content")));
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) text[at] = ' ';
        summary += "  " + std::to_string(i) + ". " + text + "\r\n";
    }
    return summary;
}

TemplateAnalysis AnalyseDraft(const DraftDocument& draft, TemplateInfo& info) {
    TemplateAnalysis out;
    const int64_t duration = draft.GetInt64(kDurationPath);
    info.SetInt64("总时长", duration);
    const std::string version = draft.GetText(kAppVersionPath);
    out.report = "当前模板使用的剪映版本：" + version + "视频输出长度：" + std::to_string(duration) + "\r\n";
    info.SetText("剪映版本", version);

    const int texts = draft.CountAt(TextsPath());
    info.SetInt("文字数量", texts);
    out.report += "共有" + std::to_string(texts) + "段文字\r\n";
    for (int i = 1; i <= texts; ++i) {
        const std::string content = draft.GetText(TextPath(i, "content"));
        out.report += "第" + std::to_string(i) + "段：" + content + "\r\n";
        info.SetText("文字" + std::to_string(i), content);
    }

    const int videos = draft.CountAt(VideosPath());
    info.SetInt("轨道数量", videos);
    out.report += "共有" + std::to_string(videos) + "个轨道\r\n";
    for (int i = 1; i <= videos; ++i) {
        const VideoMaterial video = ReadVideoMaterial(draft, i);
        const std::string key = "轨道" + std::to_string(i);
        info.SetText(key + "file", video.path);
        info.SetInt64(key + "长度", video.duration);
        info.SetText(key + "id", video.id);
        info.SetText(key + "name", video.name);
        info.SetText(video.id, std::to_string(i));
        out.report += VideoMaterialReport(i, video);
    }

    const int tracks = draft.CountAt(TracksPath());
    for (int t = 1; t <= tracks; ++t) {
        if (t == 1) {
            AnalyseMainTrack(draft, info, out);
        } else {
            AnalyseOtherTrack(draft, info, t, out);
        }
    }
    return out;
}

int AnalyseForClip(const DraftDocument& draft, int segment, TemplateInfo& info) {
    const int tracks = draft.CountAt(TracksPath());
    const int segments = tracks >= 1 ? draft.CountAt(SegmentsPath(1)) : 0;
    if (segment < 1 || segment > segments) return segments;
    const std::string id = draft.GetText(SegmentPath(1, segment, "material_id"));
    int material = 0;  // the last video of that id, as the analysis numbers them
    bool named = MayNameAFigure(id);
    const int videos = draft.CountAt(VideosPath());
    for (int i = 1; i <= videos && !named; ++i) {
        const std::string video = draft.GetText(VideoPath(i, "id"));
        named = MayNameAFigure(video);
        if (video == id) material = i;
    }
    if (named) return static_cast<int>(AnalyseDraft(draft, info).materials.size());

    info.SetInt64("总时长", draft.GetInt64(kDurationPath));
    if (material > 0) {
        info.SetText(id, std::to_string(material));
        info.SetInt64("轨道" + std::to_string(material) + "长度", draft.GetInt64(VideoPath(material, "duration")));
    }
    info.SetInt("主素材数量", segments);
    const std::string key = "主素材" + std::to_string(segment);
    info.SetText(key + "id", id);
    StoreTimes(info, key, ReadSegment(draft, 1, segment));
    for (int t = 2; t <= tracks; ++t) {
        const int last = draft.CountAt(SegmentsPath(t));
        if (last == 0) continue;
        info.SetInt64(OtherTrackKey(t) + "轨道持续", draft.GetInt64(SegmentPath(t, last, kTargetDuration)));
        info.SetInt64(OtherTrackKey(t) + "轨道开始", draft.GetInt64(SegmentPath(t, last, kTargetStart)));
    }
    return segments;
}

}  // namespace plemora
