#include <string>
#include <vector>

#include "batch/batch_plan.h"
#include "batch/batch_run.h"
#include "common/file_search.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/clip_rewrite.h"
#include "drafts/template_commands.h"

namespace plemora {
namespace {

ClipEnd SingleVideoClip(Run& run, DraftDocument& draft, const Row& row, const std::string& clip) {
    BatchEnvironment& env = run.env;
    // What the window says is read first: nothing is held while the window is asked.
    const bool several = !run.templates.empty();
    const int pageSegment = several ? 0 : env.view.SelectedIndex(Control::组合框_待替换素材) + 1;
    const std::string pageDraft = several ? std::string() : env.view.Text(Control::组合框_草稿箱);
    const bool replaceText = env.view.IsChecked(Control::选择框_替换文本);
    if (several) {
        const std::string& name = run.templates[run.templateOf[static_cast<size_t>(row.number)]].name;
        row.Set(BatchColumn::Template, name);
        row.Note("模板【" + name + "】");
    } else {
        row.Set(BatchColumn::Template, pageDraft);
    }
    const ClipPlan plan = PlanClip(run, row, clip);
    if (plan.end) return *plan.end;
    const int segment = plan.chosen ? plan.chosen->segment : pageSegment;
    const ClipInput input{clip, FileNameOf(clip, true), FileNameOf(clip), plan.durationUs};
    std::string problem;
    const RewriteStatus rewritten =
        RewriteForClip(draft, *plan.figures, segment, replaceText, input, &problem, plan.source);
    if (rewritten != RewriteStatus::Done) {
        row.Status(RewriteProblem(rewritten, problem));
        return ClipEnd::Next;
    }
    row.Set(BatchColumn::Duration, FormatSeconds(plan.durationUs));
    row.Set(BatchColumn::OutputDuration, FormatSeconds(DraftLength(draft)));
    const std::string& draftName = plan.chosen ? plan.chosen->name : pageDraft;
    run.writtenDraft = plan.figures->draftFile;
    return AfterScripts(
        run, row, DriveEditor(run, row, Control::选择框_自动识别字幕, false, input.baseName, draftName), clip);
}

// Every template of several is kept before the first clip is written, so that whatever ends the batch puts each
// one back. False, with the user told which could not be kept, when one could not.
bool KeepTemplates(Run& run) {
    for (const RunTemplate& t : run.templates) {
        std::string problem = "还没有读取";
        if (t.figures && !run.keeper.Source(t.figures->draftFile, &problem).empty()) continue;
        if (run.env.refused) run.env.refused();
        run.env.view.ShowMessage("模板【" + t.name + "】的草稿不能备份，批量处理没有开始：" + problem);
        return false;
    }
    return true;
}

// The drafts whose exports the output folder may hold.
std::vector<std::string> OutputDraftNames(MainView& view, const TemplateChoice& choice) {
    if (!choice.Several()) return {view.Text(Control::组合框_草稿箱)};
    std::vector<std::string> names;
    for (const ChosenTemplate& chosen : choice.templates) names.push_back(chosen.draft);
    return names;
}

}  // namespace

void PrepareOutputFolders(BatchEnvironment& env, const TemplateChoice& choice) {
    if (choice.Several()) {
        std::string names;
        for (const ChosenTemplate& chosen : choice.templates) names += (names.empty() ? "" : "、") + chosen.draft;
        env.view.ReplaceLog("使用 " + std::to_string(choice.templates.size()) + " 个模板（" +
                            std::string(OrderName(choice.order)) + "）：" + names + "\r\n");
    } else {
        ShowMaterialChoice(env.view, env.state);
    }
    const std::string output = env.view.OutputFolder();
    for (const std::string& draftName : OutputDraftNames(env.view, choice)) {
        std::vector<std::string> leftovers;
        FindFiles(output, LeftoverExportPattern(draftName), leftovers);
        for (const std::string& name : leftovers)
            RenameIfValid(JoinPath(output, name), JoinPath(output, "成品" + name));
    }
    ReportProgress(env.view, "检测成品文件夹完成");
    EnsureMoveFolder(env);
}

void RunSingleVideoBatch(BatchEnvironment& env) {
    DraftDocument draft;
    MainView& view = env.view;
    const auto choice = env.state.Choice();
    const BatchFolders folders = FindSingleVideoClips(view, *choice);
    const int n = static_cast<int>(folders.clips.size());
    if (!Preflight(env, SingleVideoSetup(env, folders, *choice))) return;
    Run run{env, kSingleVideoList, {kSingleVideoList, view.OutputFolder(), BatchLogFolder(env.runFolder), "批量处理"}, n};
    if (choice->Several()) {
        // The pre-flight saw every template read.
        for (const ChosenTemplate& chosen : choice->templates)
            run.templates.push_back({chosen.draft, chosen.figures, chosen.materialIndex + 1});
        run.templateOf = AssignTemplates(choice->order, choice->seed, folders.clips.size(), run.templates.size());
        if (!KeepTemplates(run)) return;
        run.journal.Log("使用 " + std::to_string(run.templates.size()) + " 个模板，" +
                        std::string(OrderName(choice->order)) +
                        (choice->order == TemplateOrder::Random ? "，随机种子 " + std::to_string(choice->seed) : ""));
    }
    PrepareOutputFolders(env, *choice);
    view.ClearRows(kSingleVideoList);
    ReportProgress(view, "枚举素材，当前未处理" + std::to_string(n));
    // The box as it is at each clip: the export is collected into the same.
    run.productOf = [&view](const std::string& clip) { return SingleVideoProduct(view.OutputFolder(), clip); };
    RunClips(run, folders.clips,
             [&](const Row& row, const std::string& clip) { return SingleVideoClip(run, draft, row, clip); });
}

}  // namespace plemora
