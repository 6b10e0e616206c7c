#include "drafts/template_commands.h"

#include <algorithm>

#include "common/path_names.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "drafts/draft_document.h"
#include "drafts/template_analysis.h"

namespace plemora {

void ShowReport(MainView& view, std::string_view report, std::string_view reportFile, std::string_view summary) {
    const bool saved = !reportFile.empty() && WriteTextFile(reportFile, report);
    const std::string lead = summary.empty() ? std::string() : std::string(summary) + "\r\n【详细报告】\r\n";
    if (report.size() <= kLogBoxReportBytes) return view.ReplaceLog(lead + std::string(report));
    const size_t cut = report.rfind("\r\n", kLogBoxReportBytes);
    const std::string_view head = report.substr(0, cut == std::string_view::npos ? 0 : cut);
    const auto lines = [](std::string_view text) { return std::count(text.begin(), text.end(), '\n') + 1; };
    std::string note = "\r\n……（报告共 " + std::to_string(lines(report)) + " 行，这里显示前 " +
                       std::to_string(head.empty() ? 0 : lines(head)) + " 行";
    if (saved) note += "；完整报告已保存到：" + std::string(reportFile);
    view.ReplaceLog(lead + std::string(head) + note + "）");
}

namespace {

// A long template has thousands of segments: its materials go to the list a few hundred to a trip, so that
// the window answers in between, and not one trip each (seconds under Wine). The first is chosen last: a
// chosen entry means the list is whole.
constexpr size_t kMaterialsPerTrip = 250;

void ListMaterials(MainView& view, const std::vector<std::string>& materials) {
    constexpr Control kMaterials = Control::组合框_待替换素材;
    view.ClearItems(kMaterials);
    for (size_t from = 0; from < materials.size(); from += kMaterialsPerTrip) {
        view.Invoke([&] {
            const size_t end = std::min(materials.size(), from + kMaterialsPerTrip);
            for (size_t i = from; i < end; ++i) view.AddItem(kMaterials, materials[i]);
        });
    }
    if (!materials.empty()) view.SelectItem(kMaterials, 0);
}

}  // namespace

void AnalyseTemplate(MainView& view, TemplateState& state, std::string_view draftRoot, std::string_view reportFile) {
    const std::string name = view.Text(Control::组合框_草稿箱);
    const std::string draftFile = DraftContentFile(JoinPath(draftRoot, name));
    DraftDocument draft;
    if (name.empty() || !draft.LoadFile(draftFile)) {
        // Figures of zeros would pass for a template: nothing is kept, and the batch refuses to start.
        state.Update([](TemplateFigures& figures) { figures = TemplateFigures{}; });
        view.ReplaceLog("草稿读取失败：" + name);
        view.ClearItems(Control::组合框_待替换素材);
        return;
    }
    TemplateAnalysis analysis;
    state.Update([&](TemplateFigures& figures) {
        figures.draftFile = draftFile;
        analysis = AnalyseDraft(draft, figures.info);
        if (analysis.trimDifference) figures.trimDifference = *analysis.trimDifference;
    });
    ShowReport(view, analysis.report, reportFile, TemplateSummary(draft));
    ListMaterials(view, analysis.materials);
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
