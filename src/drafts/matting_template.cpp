#include "drafts/matting_template.h"

#include "common/paths.h"
#include "common/draft_files.h"
#include "editor_env/folder_delete.h"

namespace plemora {
namespace {

std::string Num(int64_t n) { return std::to_string(n); }

struct Role {
    std::string_view name;      // 图片 or 视频
    std::string_view countLine; // what the report says of the track's segment count
};

constexpr Role kRoles[] = {{"图片", "主轨道素材一共有"}, {"视频", "次轨道素材一共有视频"}};

void AnalyseTrack(const DraftDocument& draft, TemplateFigures& figures, int t, std::string& report) {
    TemplateInfo& info = figures.info;
    const std::string role(kRoles[t - 1].name);
    const std::string seg = "//tracks[" + Num(t) + "].segments[1].";
    const int count = draft.CountAt("//tracks[" + Num(t) + "].segments");
    info.SetInt(role + "素材数量", count);
    report += std::string(kRoles[t - 1].countLine) + Num(count) + "段\r\n";
    const int64_t sourceDuration = draft.GetInt64(seg + "source_timerange.duration");
    const int64_t targetStart = draft.GetInt64(seg + "target_timerange.start");
    const int64_t targetDuration = draft.GetInt64(seg + "target_timerange.duration");
    const std::string materialId = draft.GetText(seg + "material_id");
    info.SetInt64(role + "长度", sourceDuration);
    info.SetText(role + "id", materialId);
    info.SetText(role + "轨道", info.GetText(materialId));
    info.SetInt64(role + "素材持续", sourceDuration);
    info.SetInt64(role + "素材开始", draft.GetInt64(seg + "source_timerange.start"));
    info.SetInt64(role + "轨道持续", targetDuration);
    info.SetInt64(role + "轨道开始", targetStart);
    const std::string file = info.GetText(role + "file");
    if (t == 1) {
        report += file + "\r\n待替换背景图片：" + file + "\r\n";
    } else {
        figures.trimDifference = sourceDuration - (targetStart + targetDuration);
        report += file + "\r\n待替换视频：" + file + "\r\n差值：" + Num(figures.trimDifference);
    }
}

// What an earlier analysis recorded for a track or material this template lacks must not reach the rewrite.
void ForgetRoles(TemplateFigures& figures) {
    figures.trimDifference = 0;
    for (const Role& role : kRoles) {
        const std::string name(role.name);
        for (const char* text : {"file", "name", "id", "轨道"}) figures.info.SetText(name + text, "");
        for (const char* number : {"长度", "素材数量", "素材持续", "素材开始", "轨道持续", "轨道开始"}) {
            figures.info.SetInt64(name + number, 0);
        }
    }
}

}  // namespace

std::string AnalyseMattingDraft(const DraftDocument& draft, TemplateFigures& figures) {
    ForgetRoles(figures);
    TemplateInfo& info = figures.info;
    const int64_t duration = draft.GetInt64("//duration");
    const std::string version = draft.GetText("//last_modified_platform.app_version");
    info.SetInt64("总时长", duration);
    info.SetText("剪映版本", version);
    std::string report = "当前模板使用的剪映版本：" + version + "  本软件支持的版本：2.3.0\r\n";
    report += "视频输出长度：" + Num(duration) + "\r\n";

    const int videos = draft.CountAt("//materials.videos");
    info.SetInt("轨道数量", videos);
    report += "共有" + Num(videos) + "个轨道\r\n";
    for (int i = 1; i <= videos; ++i) {
        report += "----" + Num(i) + "---\r\n";
        const std::string video = "//materials.videos[" + Num(i) + "].";
        const std::string name = draft.GetText(video + "material_name");
        const int64_t length = draft.GetInt64(video + "duration");
        if (i <= 2) {
            const std::string role(kRoles[i - 1].name);
            info.SetText(role + "file", draft.GetText(video + "path"));
            info.SetInt64(role + "长度", length);
            info.SetText(role + "id", draft.GetText(video + "id"));
            info.SetText(role + "name", name);
        }
        const int64_t shown = length == kStillPictureLength ? kStillPictureShownLength : length;
        report += "轨道" + Num(i) + "  " + name + "   长度：" + FormatSeconds(shown) + "秒\r\n";
        report += "------------\r\n";
    }
    const int tracks = std::min(draft.CountAt("//tracks"), 2);
    for (int t = 1; t <= tracks; ++t) AnalyseTrack(draft, figures, t, report);
    return report;
}

std::string AnalyseMattingTemplate(TemplateState& state, std::string_view draftFolder) {
    const std::string draftFile = DraftContentFile(draftFolder);
    DraftDocument draft;
    draft.LoadFile(draftFile);
    std::string report;
    state.Update([&](TemplateFigures& figures) {
        figures.draftFile = draftFile;
        report = AnalyseMattingDraft(draft, figures);
    });
    return report;
}

bool CheckMattingTemplate(MainView& view, TemplateState& state, std::string_view draftRoot) {
    // Without the editor's folder there is no template, and nothing under it may be deleted.
    const std::string folder = draftRoot.empty() ? std::string() : JoinPath(draftRoot, kMattingDraftName);
    if (!folder.empty() && FileExists(JoinPath(folder, kDraftMetaFile))) {
        view.SetText(Control::编辑框_显示日志, AnalyseMattingTemplate(state, folder));
        view.ShowMessage("环境正常，可以进行制作了");
        return true;
    }
    view.ShowMessage("环境异常，请按照教程新建草稿plemora");
    // A half-made template is removed so that the user can create it afresh.
    if (IsDirectory(folder)) DeleteEditorFolder(folder);
    return false;
}

MattingResult RewriteForMatting(DraftDocument& draft, const TemplateFigures& figures, const ClipInput& clip,
                                std::string_view backgroundPath, std::string_view backgroundName) {
    if (!draft.LoadFile(figures.draftFile)) return {RewriteStatus::LoadFailed};
    const int64_t output = FitMattingDraft(draft, figures, clip, backgroundPath, backgroundName);
    if (!draft.SaveFile(figures.draftFile)) return {RewriteStatus::SaveFailed};
    return {RewriteStatus::Done, output};
}

int64_t FitMattingDraft(DraftDocument& draft, const TemplateFigures& figures, const ClipInput& clip,
                        std::string_view backgroundPath, std::string_view backgroundName) {
    const int64_t d = clip.durationUs;
    draft.SetText("//materials.videos[2].path", clip.path);
    draft.SetText("//materials.videos[2].material_name", clip.fileName);
    draft.SetInt64("//materials.videos[2].duration", d);
    draft.SetText("//materials.videos[1].path", backgroundPath);
    draft.SetText("//materials.videos[1].material_name", backgroundName);
    draft.SetInt64("//materials.videos[1].duration", d);
    int64_t output = d - figures.trimDifference;
    if (output <= 0) output = d;
    draft.SetInt64("//duration", output);
    for (int t = 1; t <= 2; ++t) {
        const std::string seg = "//tracks[" + Num(t) + "].segments[1].";
        draft.SetInt64(seg + "source_timerange.duration", d);
        draft.SetInt64(seg + "source_timerange.start", 0);
        draft.SetInt64(seg + "target_timerange.duration", d);
        draft.SetInt64(seg + "target_timerange.start", 0);
    }
    return output;
}

}  // namespace plemora
