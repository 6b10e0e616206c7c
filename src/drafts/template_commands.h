// The window's side of the template analysis: 读取数据： and the choice of the material to replace.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "drafts/template_state.h"
#include "foundation/main_view.h"

namespace plemora {

// Draft `name` under draftRoot, the one chosen in 组合框_草稿箱. Runs on a worker. The whole report goes to
// `reportFile` when one is given.
void AnalyseTemplate(MainView& view, TemplateState& state, std::string_view draftRoot, std::string_view name,
                     std::string_view reportFile = {});

// The draft list, filled first when it is not `listed`, for 读取数据 and 多个模板…; false, with the user told why,
// when there is no draft to choose.
bool EnsureDraftList(MainView& view, std::string_view draftRoot, bool listed);

// 组合框_草稿箱 as the window shows it when 读取数据 is pressed.
struct DraftBox {
    bool listed = false;  // it holds drafts
    std::string chosen;   // the draft chosen in it; empty when none
};

// "读取数据：": with several templates chosen, every one of them is read. Else the draft list is filled first when it
// is empty; with nothing chosen, or nothing to choose, the user is told so, and no draft is analysed by guess.
void ReadTemplateData(MainView& view, TemplateState& state, std::string_view draftRoot, std::string_view reportFile,
                      const DraftBox& box);

// The template chosen when the window last closed.
struct KeptTemplate {
    std::string draft;     // a name in 组合框_草稿箱
    std::string material;  // the text of the chosen entry of 组合框_待替换素材
    int materialIndex = -1;
};

// At start: the draft list filled, and the kept draft and material chosen and analysed again while the draft
// exists. The log box gets one line, not the report: it holds what the start had to say.
void ChooseKeptTemplate(MainView& view, TemplateState& state, std::string_view draftRoot, const KeptTemplate& kept,
                        std::string_view reportFile);

// A report as the log box shows it: whole when short; else its first lines, how many there are, and where the
// whole report was saved. `reportFile`, when given, always receives the whole
// report. A log box of a million characters would hold the window for seconds; under Wine the box lays out each
// line at about a millisecond (long lines of Chinese and emoji), so the head stays short enough to arrive
// within a few trips of well under 50 ms.
void ShowReport(MainView& view, std::string_view report, std::string_view reportFile);
inline constexpr size_t kLogBoxReportBytes = 4'000;

// The materials 读取数据 would list for draft `name` (the main track's segments, in order); empty when it cannot
// be read. Reads the draft: on a worker.
std::vector<std::string> DraftMaterials(std::string_view draftRoot, std::string_view name);

// Reads every template of the state's choice and publishes their figures. The log box gets a line per template;
// the whole reports go to `reportFile`, one after another, when one is given.
void AnalyseChosenTemplates(MainView& view, TemplateState& state, std::string_view draftRoot,
                            std::string_view reportFile);

// An entry of 组合框_待替换素材 was chosen (and at the start of every single-video batch): `material`, which the
// clips of `materialFolder` (编辑框_单视频素材文件夹) replace.
void ShowMaterialChoice(MainView& view, TemplateState& state, std::string_view material,
                        std::string_view materialFolder);

}  // namespace plemora
