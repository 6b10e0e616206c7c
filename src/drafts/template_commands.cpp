#include "drafts/template_commands.h"

#include <algorithm>
#include <optional>

#include "common/path_names.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "drafts/draft_document.h"
#include "drafts/template_analysis.h"
#include "drafts/template_choice.h"
#include "editor_env/draft_commands.h"

namespace plemora {

void ShowReport(MainView& view, std::string_view report, std::string_view reportFile) {
    const bool saved = !reportFile.empty() && WriteTextFile(reportFile, report);
    if (report.size() <= kLogBoxReportBytes) return view.ReplaceLog(std::string(report));
    const size_t cut = report.rfind("\r\n", kLogBoxReportBytes);
    const std::string_view head = report.substr(0, cut == std::string_view::npos ? 0 : cut);
    const auto lines = [](std::string_view text) { return std::count(text.begin(), text.end(), '\n') + 1; };
    std::string note = "\r\n……（报告共 " + std::to_string(lines(report)) + " 行，这里显示前 " +
                       std::to_string(head.empty() ? 0 : lines(head)) + " 行";
    if (saved) note += "；完整报告已保存到：" + std::string(reportFile);
    view.ReplaceLog(std::string(head) + note + "）");
}

namespace {

// A long template has thousands of segments: its materials go to the list a few hundred to a trip, so that
// the window answers in between, and not one trip each (seconds under Wine). The first is chosen last: a
// chosen entry means the list is whole.
constexpr size_t kMaterialsPerTrip = 250;

// `choose` is a place in `materials`, counted from 0.
void ListMaterials(MainView& view, const std::vector<std::string>& materials, int choose = 0) {
    constexpr Control kMaterials = Control::组合框_待替换素材;
    view.ClearItems(kMaterials);
    // 600 materials take three trips: 0 to 249, 250 to 499 and 500 to 599.
    for (size_t from = 0; from < materials.size(); from += kMaterialsPerTrip) {
        view.Invoke([&] {
            const size_t end = std::min(materials.size(), from + kMaterialsPerTrip);
            for (size_t i = from; i < end; ++i) view.AddItem(kMaterials, materials[i]);
        });
    }
    if (!materials.empty()) view.SelectItem(kMaterials, choose);
}

// Reads draft `name` into `state`; nullopt, with the state and the material list emptied, when it cannot be read.
// The whole report goes to `reportFile` when one is given; the callers list the materials.
std::optional<TemplateAnalysis> Analyse(MainView& view, TemplateState& state, std::string_view draftRoot,
                                        const std::string& name, std::string_view reportFile) {
    const std::string draftFile = DraftContentFile(JoinPath(draftRoot, name));
    DraftDocument draft;
    if (name.empty() || !draft.LoadFile(draftFile)) {
        // Figures of zeros would pass for a template: nothing is kept, and the batch refuses to start.
        state.Update([](TemplateFigures& figures) { figures = TemplateFigures{}; });
        view.ClearItems(Control::组合框_待替换素材);
        return std::nullopt;
    }
    TemplateAnalysis analysis;
    state.Update([&](TemplateFigures& figures) {
        figures.draftFile = draftFile;
        analysis = AnalyseDraft(draft, figures.info);
        if (analysis.trimDifference) figures.trimDifference = *analysis.trimDifference;
    });
    if (!reportFile.empty()) WriteTextFile(reportFile, analysis.report);
    return analysis;
}

}  // namespace

void AnalyseTemplate(MainView& view, TemplateState& state, std::string_view draftRoot, std::string_view name,
                     std::string_view reportFile) {
    const auto analysis = Analyse(view, state, draftRoot, std::string(name), {});
    if (!analysis) return view.ReplaceLog("草稿读取失败：" + std::string(name));
    ShowReport(view, analysis->report, reportFile);
    ListMaterials(view, analysis->materials);
}

bool EnsureDraftList(MainView& view, std::string_view draftRoot, bool listed) {
    if (draftRoot.empty()) {
        view.ShowMessage("找不到剪映的草稿箱文件夹，请先安装剪映并打开一次");
        return false;
    }
    if (listed) return true;
    size_t drafts = 0;
    ListDraftsChoosing(view, draftRoot, {}, &drafts);
    if (drafts == 0) {
        view.ShowMessage("剪映草稿箱里没有草稿（" + std::string(draftRoot) + "），请先在剪映里做一个模板");
        return false;
    }
    return true;
}

void ReadTemplateData(MainView& view, TemplateState& state, std::string_view draftRoot, std::string_view reportFile,
                      const DraftBox& box) {
    if (state.Choice()->Several()) return AnalyseChosenTemplates(view, state, draftRoot, reportFile);
    if (!EnsureDraftList(view, draftRoot, box.listed)) return;
    // A list filled just now has nothing chosen.
    if (box.chosen.empty()) {
        view.ShowMessage("请先在“要操作的草稿箱”里选择模板草稿，再点击“读取数据：”");
        return;
    }
    AnalyseTemplate(view, state, draftRoot, box.chosen, reportFile);
}

void ChooseKeptTemplate(MainView& view, TemplateState& state, std::string_view draftRoot, const KeptTemplate& kept,
                        std::string_view reportFile) {
    if (!ListDraftsChoosing(view, draftRoot, kept.draft)) {
        if (!kept.draft.empty())
            view.AppendLog("上次使用的模板草稿【" + kept.draft +
                           "】已不在草稿箱里，请重新选择草稿并点击“读取数据：”\r\n");
        return;
    }
    // The kept name, not the list's choice: a choice the user made meanwhile is read by its own 读取数据.
    const auto analysis = Analyse(view, state, draftRoot, kept.draft, reportFile);
    if (!analysis) {
        view.AppendLog("上次使用的模板草稿【" + kept.draft + "】读取失败，请检查后重新点击“读取数据：”\r\n");
        return;
    }
    const std::vector<std::string>& materials = analysis->materials;
    const int chosen = FindMaterial(materials, kept.material, kept.materialIndex);
    ListMaterials(view, materials, chosen);
    const std::string material = materials.empty() ? std::string() : materials[static_cast<size_t>(chosen)];
    state.SetSelectedExtension(FileExtensionOf(material));
    view.AppendLog("已选中上次使用的模板草稿【" + kept.draft + "】" +
                   (material.empty() ? std::string() : "，待替换素材：" + material) + "\r\n");
}

// Records into a TemplateInfo of its own, so the shared state and the window stay untouched.
std::vector<std::string> DraftMaterials(std::string_view draftRoot, std::string_view name) {
    DraftDocument draft;
    if (name.empty() || !draft.LoadFile(DraftContentFile(JoinPath(draftRoot, name)))) return {};
    TemplateInfo info;
    return AnalyseDraft(draft, info).materials;
}

// One template that cannot be used does not stop the others: it keeps null figures and a
// `problem`, and the loop goes on.
void AnalyseChosenTemplates(MainView& view, TemplateState& state, std::string_view draftRoot,
                            std::string_view reportFile) {
    // Both come from one lock, so the generation belongs to exactly this choice.
    const auto [current, generation] = state.ChoiceToAnalyse();
    // Readers may hold the published choice, which is const, so the results go into a copy.
    TemplateChoice choice = *current;
    std::string reports;
    view.ReplaceLog("读取 " + std::to_string(choice.templates.size()) + " 个模板（" +
                    std::string(OrderName(choice.order)) + "）：\r\n");
    for (size_t i = 0; i < choice.templates.size(); ++i) {
        ChosenTemplate& chosen = choice.templates[i];
        const std::string lead = "模板 " + std::to_string(i + 1) + "【" + chosen.draft + "】";
        // Results of an earlier reading are dropped first, so a failure below cannot leave old
        // figures beside a new problem.
        chosen.figures.reset();
        chosen.problem.clear();
        // Fresh figures for each template: nothing from another template's analysis can show
        // through, unlike with Update's copy.
        auto figures = std::make_shared<TemplateFigures>();
        figures->draftFile = DraftContentFile(JoinPath(draftRoot, chosen.draft));
        DraftDocument draft;
        if (!draft.LoadFile(figures->draftFile)) {
            chosen.problem = "草稿读取失败：" + figures->draftFile;
            view.AppendLog(lead + chosen.problem + "\r\n");
            continue;
        }
        const TemplateAnalysis analysis = AnalyseDraft(draft, figures->info);
        if (analysis.trimDifference) figures->trimDifference = *analysis.trimDifference;
        if (analysis.materials.empty()) {
            chosen.problem = "主轨道上没有可替换的素材";
            view.AppendLog(lead + chosen.problem + "\r\n");
            continue;
        }
        // FindMaterial falls back to place 0, which exists only because an empty list was turned
        // away above. The text is then taken from the place found, so the two agree.
        chosen.materialIndex = FindMaterial(analysis.materials, chosen.material, chosen.materialIndex);
        chosen.material = analysis.materials[static_cast<size_t>(chosen.materialIndex)];
        chosen.figures = std::move(figures);
        reports += "【模板 " + std::to_string(i + 1) + "：" + chosen.draft + "】\r\n" + analysis.report + "\r\n";
        view.AppendLog(lead + "时长 " + FormatSeconds(chosen.figures->info.totalLength) + " 秒，待替换素材：" +
                       chosen.material + "\r\n");
    }
    if (!reportFile.empty() && !reports.empty()) WriteTextFile(reportFile, reports);
    // A choice made meanwhile (the dialog again) is newer: it is read by its own call.
    state.PublishAnalysedChoice(std::move(choice), generation);
}

void ShowMaterialChoice(MainView& view, TemplateState& state, std::string_view material,
                        std::string_view materialFolder) {
    const std::string extension = FileExtensionOf(material);
    state.SetSelectedExtension(extension);
    view.ReplaceLog("");
    view.AppendLog("您选择替换的资源是：\r\n" + std::string(material) + "\r\n\r\n软件将会使用目录：【" +
                   std::string(materialFolder) + "】中的所有" + extension + "文件替换此资源，并批量生成视频");
}

}  // namespace plemora
