#include "drafts/template_analysis.h"

#include "common/path_names.h"
#include "common/paths.h"

namespace plemora {
namespace {

std::string Num(int64_t n) { return std::to_string(n); }

std::string VideoPath(int i, std::string_view member) {
    return "//materials.videos[" + Num(i) + "]." + std::string(member);
}

std::string SegmentPath(int t, int k, std::string_view member) {
    return "//tracks[" + Num(t) + "].segments[" + Num(k) + "]." + std::string(member);
}

struct SegmentTimes {
    int64_t sourceDuration, sourceStart, targetDuration, targetStart;
    std::string materialId;
};

SegmentTimes ReadSegment(const DraftDocument& draft, int t, int k) {
    return {draft.GetInt64(SegmentPath(t, k, "source_timerange.duration")),
            draft.GetInt64(SegmentPath(t, k, "source_timerange.start")),
            draft.GetInt64(SegmentPath(t, k, "target_timerange.duration")),
            draft.GetInt64(SegmentPath(t, k, "target_timerange.start")),
            draft.GetText(SegmentPath(t, k, "material_id"))};
}

void StoreTimes(TemplateInfo& info, const std::string& prefix, const SegmentTimes& s) {
    info.SetInt64(prefix + "素材持续", s.sourceDuration);
    info.SetInt64(prefix + "素材开始", s.sourceStart);
    info.SetInt64(prefix + "轨道持续", s.targetDuration);
    info.SetInt64(prefix + "轨道开始", s.targetStart);
}

void AnalyseMainTrack(const DraftDocument& draft, TemplateInfo& info, TemplateAnalysis& out) {
    const int segments = draft.CountAt("//tracks[1].segments");
    info.SetInt("主素材数量", segments);
    out.report += "主轨道素材一共有" + Num(segments) + "段\r\n";
    int64_t sum = 0;
    for (int j = 1; j <= segments; ++j) {
        const SegmentTimes s = ReadSegment(draft, 1, j);
        const std::string m = info.GetText(s.materialId);
        const std::string path = info.GetText("轨道" + m + "file");
        int64_t length = info.GetInt64("轨道" + m + "长度");
        if (length == kStillPictureLength) length = s.sourceDuration;  // a picture lasts as long as it is shown
        sum += length;
        out.report += path + "\r\n";
        const std::string key = "主素材" + Num(j);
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
            out.report += "相差微秒：" + Num(trim) + "\r\n";
        }
    }
}

// Only the last segment of a track is recorded. Besides the keys by segment number, which tracks of equal
// length share, each track gets keys of its own so that the rewrite fits every track to its own template.
void AnalyseOtherTrack(const DraftDocument& draft, TemplateInfo& info, int t, TemplateAnalysis& out) {
    const int segments = draft.CountAt("//tracks[" + Num(t) + "].segments");
    info.SetInt("其他素材数量", segments);
    out.report += "其他素材一共有" + Num(segments) + "段\r\n";
    if (segments == 0) return;
    const SegmentTimes s = ReadSegment(draft, t, segments);
    const std::string m = info.GetText(s.materialId);
    for (const std::string& prefix : {"其他素材" + Num(segments), OtherTrackKey(t)}) {
        info.SetText(prefix + "id", s.materialId);
        info.SetText(prefix + "轨道", m);
        StoreTimes(info, prefix, s);
    }
}

}  // namespace

std::string OtherTrackKey(int track) { return "其他轨道" + std::to_string(track); }

TemplateAnalysis AnalyseDraft(const DraftDocument& draft, TemplateInfo& info) {
    TemplateAnalysis out;
    const int64_t duration = draft.GetInt64("//duration");
    info.SetInt64("总时长", duration);
    const std::string version = draft.GetText("//last_modified_platform.app_version");
    out.report = "当前模板使用的剪映版本：" + version + "视频输出长度：" + Num(duration) + "\r\n";
    info.SetText("剪映版本", version);

    const int texts = draft.CountAt("//materials.texts");
    info.SetInt("文字数量", texts);
    out.report += "共有" + Num(texts) + "段文字\r\n";
    for (int i = 1; i <= texts; ++i) {
        const std::string content = draft.GetText("//materials.texts[" + Num(i) + "].content");
        out.report += "第" + Num(i) + "段：" + content + "\r\n";
        info.SetText("文字" + Num(i), content);
    }

    const int videos = draft.CountAt("//materials.videos");
    info.SetInt("轨道数量", videos);
    out.report += "共有" + Num(videos) + "个轨道\r\n";
    for (int i = 1; i <= videos; ++i) {
        out.report += "----" + Num(i) + "---\r\n";
        const std::string key = "轨道" + Num(i);
        const std::string name = draft.GetText(VideoPath(i, "material_name"));
        const int64_t length = draft.GetInt64(VideoPath(i, "duration"));
        info.SetText(key + "file", draft.GetText(VideoPath(i, "path")));
        info.SetInt64(key + "长度", length);
        info.SetText(key + "id", draft.GetText(VideoPath(i, "id")));
        info.SetText(key + "name", name);
        info.SetText(draft.GetText(VideoPath(i, "id")), Num(i));
        const int64_t shown = length == kStillPictureLength ? kStillPictureShownLength : length;
        out.report += key + "  " + name + "   长度：" + FormatSeconds(shown) + "秒\r\n";
        out.report += "------------\r\n";
    }

    const int tracks = draft.CountAt("//tracks");
    for (int t = 1; t <= tracks; ++t) {
        if (t == 1) {
            AnalyseMainTrack(draft, info, out);
        } else {
            AnalyseOtherTrack(draft, info, t, out);
        }
    }
    return out;
}

void AnalyseTemplate(MainView& view, TemplateState& state, std::string_view draftRoot) {
    constexpr Control kMaterials = Control::组合框_待替换素材;
    const std::string draftFile = DraftContentFile(JoinPath(draftRoot, view.Text(Control::组合框_草稿箱)));
    DraftDocument draft;
    draft.LoadFile(draftFile);
    TemplateAnalysis analysis;
    state.Update([&](TemplateFigures& figures) {
        figures.draftFile = draftFile;
        analysis = AnalyseDraft(draft, figures.info);
        if (analysis.trimDifference) figures.trimDifference = *analysis.trimDifference;
    });
    view.SetText(Control::编辑框_显示日志, analysis.report);
    view.ClearItems(kMaterials);
    for (const std::string& path : analysis.materials) view.AddItem(kMaterials, path);
    if (!analysis.materials.empty()) view.SelectItem(kMaterials, 0);
}

void ShowMaterialChoice(MainView& view, TemplateState& state) {
    const std::string path = view.Text(Control::组合框_待替换素材);
    const std::string extension = FileExtensionOf(path);
    state.SetSelectedExtension(extension);
    view.SetText(Control::编辑框_显示日志, "");
    view.AppendLog("您选择替换的资源是：\r\n" + path + "\r\n\r\n软件将会使用目录：【" + view.Text(Control::编辑框_单视频素材文件夹) +
                   "】中的所有" + extension + "文件替换此资源，并批量生成视频");
}

}  // namespace plemora
