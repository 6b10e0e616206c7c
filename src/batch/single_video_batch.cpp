#include <algorithm>
#include <string>
#include <vector>

#include "batch/batch_plan.h"
#include "batch/batch_run.h"
#include "batch/step_trial.h"
#include "batch/batch_variations.h"
#include "common/file_search.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/clip_rewrite.h"
#include "drafts/clip_variation.h"
#include "drafts/template_commands.h"

namespace plemora {
namespace {

// `asked`: the request read for this clip.
ClipEnd SingleVideoClip(Run& run, DraftDocument& draft, const Row& row, const std::string& clip,
                        const SingleVideoRequest& asked, const VariationChoices& variations) {
    const bool several = !run.templates.empty();
    const int pageSegment = several ? 0 : asked.segment;
    const std::string pageDraft = several ? std::string() : asked.draft;
    run.clip = {asked.outputFolder, asked.used, asked.subtitles, asked.recognition};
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
    std::string problem, varied;
    const RewriteStatus rewritten =
        variations.Any() ? RewriteVariedClip(draft, *plan.figures, segment, asked.replaceText, input, variations,
                                             row.number + 1, &varied, &problem, plan.source)
                         : RewriteForClip(draft, *plan.figures, segment, asked.replaceText, input, &problem, plan.source);
    if (rewritten != RewriteStatus::Done) {
        row.Status(RewriteProblem(rewritten, problem));
        return ClipEnd::Next;
    }
    row.Set(BatchColumn::Duration, FormatSeconds(plan.durationUs));
    if (!varied.empty()) {
        row.Set(BatchColumn::Variation, varied);
        row.Note("变化：" + varied);
    }
    run.outputUs = DraftLength(draft);
    row.SetOutputLength(run.outputUs);
    const std::string& draftName = plan.chosen ? plan.chosen->name : pageDraft;
    run.writtenDraft = plan.figures->draftFile;
    return AfterScripts(run, row, DriveEditor(run, row, false, input.baseName, draftName), clip);
}

// Every template of several is kept before the first clip is written, so that whatever ends the batch puts each
// one back. False, with the user told which could not be kept, when one could not.
bool KeepTemplates(Run& run) {
    for (const RunTemplate& t : run.templates) {
        std::string problem = "还没有读取";
        // Source copies the draft's files at its first call and returns the same copy afterwards,
        // so two templates of one draft share it. A template without figures never gets that far
        // and is reported with the text set above.
        if (t.figures && !run.keeper.Source(t.figures->draftFile, &problem).empty()) continue;
        if (run.env.refused) run.env.refused();
        run.env.view.ShowMessage("模板【" + t.name + "】的草稿不能备份，批量处理没有开始：" + problem);
        return false;
    }
    return true;
}

// The drafts whose exports the output folder may hold.
std::vector<std::string> OutputDraftNames(const SingleVideoRequest& request) {
    const TemplateChoice& choice = *request.templates;
    if (!choice.Several()) return {request.draft};
    std::vector<std::string> names;
    for (const ChosenTemplate& chosen : choice.templates) names.push_back(chosen.draft);
    return names;
}

}  // namespace

// Old exports of the templates are renamed out of the exports' way; each rename is told in the day's log and in
// the report (on its first row), for the user to find the file again.
void PrepareOutputFolders(Run& run, const SingleVideoRequest& request) {
    BatchEnvironment& env = run.env;
    if (const TemplateChoice& choice = *request.templates; choice.Several()) {
        std::string names;
        for (const ChosenTemplate& chosen : choice.templates) names += (names.empty() ? "" : "、") + chosen.draft;
        env.view.ReplaceLog("使用 " + std::to_string(choice.templates.size()) + " 个模板（" +
                            std::string(OrderName(choice.order)) + "）：" + names + "\r\n");
    } else {
        ShowMaterialChoice(env.view, env.state, request.material, request.materialFolder);
    }
    const std::string& output = request.outputFolder;
    for (const std::string& draftName : OutputDraftNames(request)) {
        std::vector<std::string> leftovers;
        FindFiles(output, LeftoverExportPattern(draftName), leftovers);
        for (const std::string& name : leftovers) {
            const std::string from = JoinPath(output, name), to = JoinPath(output, "成品" + name);
            if (RenameIfValid(from, to)) run.journal.Remark(0, "开始前把旧的导出改名：" + from + " → " + to);
        }
    }
    ReportProgress(env.view, "检测成品文件夹完成");
    EnsureMoveFolder(env, request.used);
}

void RunSingleVideoBatch(BatchEnvironment& env) {
    DraftDocument draft;
    MainView& view = env.view;
    const SingleVideoRequest request = env.read.singleVideo();
    const auto& choice = request.templates;
    BatchFolders folders = FindSingleVideoClips(request);
    // The music and the texts are read once: every clip draws from what there was at the start.
    VariationChoices variations = request.variations;
    BatchSetup setup = SingleVideoSetup(env, request, folders);
    if (variations.Any()) {
        for (std::string& problem : PrepareVariations(variations)) setup.variationProblems.push_back(std::move(problem));
    }
    if (!Preflight(env, setup)) return;
    if (env.trial) folders.clips.resize(std::min<size_t>(folders.clips.size(), 1));
    const int n = static_cast<int>(folders.clips.size());
    Run run{env,
            kSingleVideoList,
            {kSingleVideoList, request.outputFolder, BatchLogFolder(env.runFolder), BatchReportFolder(env.runFolder),
             env.trial ? "单步试运行" : "批量处理"},
            n};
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
    if (variations.Any()) run.journal.Log("每个视频不同，种子 " + std::to_string(variations.seed));
    PrepareOutputFolders(run, request);
    view.ClearRows(kSingleVideoList);
    ReportProgress(view, "枚举素材，当前未处理" + std::to_string(n));
    run.productOf = SingleVideoProduct;
    run.morningPage = true;
    // Asked afresh for each clip: a choice changed meanwhile holds from this clip on.
    RunClips(run, folders.clips, [&](const Row& row, const std::string& clip) {
        return SingleVideoClip(run, draft, row, clip, env.read.singleVideo(), variations);
    });
    if (env.trial) TellTrialEnd(run);
}

}  // namespace plemora
