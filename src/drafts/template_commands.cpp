#include "drafts/template_commands.h"

#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/draft_document.h"
#include "drafts/template_analysis.h"

namespace plemora {

void AnalyseTemplate(MainView& view, TemplateState& state, std::string_view draftRoot) {
    constexpr Control kMaterials = Control::组合框_待替换素材;
    const std::string name = view.Text(Control::组合框_草稿箱);
    const std::string draftFile = DraftContentFile(JoinPath(draftRoot, name));
    DraftDocument draft;
    if (name.empty() || !draft.LoadFile(draftFile)) {
        // Figures of zeros would pass for a template: nothing is kept, and the batch refuses to start.
        state.Update([](TemplateFigures& figures) { figures = TemplateFigures{}; });
        view.ReplaceLog("草稿读取失败：" + name);
        view.ClearItems(kMaterials);
        return;
    }
    TemplateAnalysis analysis;
    state.Update([&](TemplateFigures& figures) {
        figures.draftFile = draftFile;
        analysis = AnalyseDraft(draft, figures.info);
        if (analysis.trimDifference) figures.trimDifference = *analysis.trimDifference;
    });
    view.ReplaceLog(analysis.report);
    view.ClearItems(kMaterials);
    for (const std::string& path : analysis.materials) view.AddItem(kMaterials, path);
    if (!analysis.materials.empty()) view.SelectItem(kMaterials, 0);
}

void ShowMaterialChoice(MainView& view, TemplateState& state) {
    const std::string path = view.Text(Control::组合框_待替换素材);
    const std::string extension = FileExtensionOf(path);
    state.SetSelectedExtension(extension);
    view.ReplaceLog("");
    view.AppendLog("您选择替换的资源是：\r\n" + path + "\r\n\r\n软件将会使用目录：【" +
                   view.Text(Control::编辑框_单视频素材文件夹) + "】中的所有" + extension +
                   "文件替换此资源，并批量生成视频");
}

}  // namespace plemora
