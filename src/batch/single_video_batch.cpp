#include <string>
#include <vector>

#include "batch/batch_plan.h"
#include "batch/batch_run.h"
#include "batch/file_search.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/clip_rewrite.h"
#include "drafts/template_commands.h"

namespace plemora {
namespace {

ClipEnd SingleVideoClip(Run& run, DraftDocument& draft, const Row& row, const std::string& clip) {
    BatchEnvironment& env = run.env;
    // What the window says is read first: nothing is held while the window is asked.
    const int segment = env.view.SelectedIndex(Control::组合框_待替换素材) + 1;
    const bool replaceText = env.view.IsChecked(Control::选择框_替换文本);
    const ClipPlan plan = PlanClip(run, row, clip);
    if (plan.end) return *plan.end;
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
    return AfterScripts(run, row, DriveEditor(run, row, Control::选择框_自动识别字幕, false, input.baseName), clip);
}

}  // namespace

void PrepareOutputFolders(BatchEnvironment& env) {
    ShowMaterialChoice(env.view, env.state);
    const std::string output = env.view.OutputFolder();
    std::vector<std::string> leftovers;
    FindFiles(output, LeftoverExportPattern(env.view.Text(Control::组合框_草稿箱)), leftovers);
    for (const std::string& name : leftovers) RenameIfValid(JoinPath(output, name), JoinPath(output, "成品" + name));
    ReportProgress(env.view, "检测成品文件夹完成");
    EnsureMoveFolder(env);
}

void RunSingleVideoBatch(BatchEnvironment& env) {
    DraftDocument draft;
    MainView& view = env.view;
    const BatchFolders folders = FindSingleVideoClips(view);
    const int n = static_cast<int>(folders.clips.size());
    if (!Preflight(env, SingleVideoSetup(env, folders))) return;
    PrepareOutputFolders(env);
    view.ClearRows(kSingleVideoList);
    ReportProgress(view, "枚举素材，当前未处理" + std::to_string(n));
    Run run{env, kSingleVideoList, {kSingleVideoList, view.OutputFolder(), BatchLogFolder(env.runFolder), "批量处理"}, n};
    // The box as it is at each clip: the export is collected into the same.
    run.productOf = [&view](const std::string& clip) { return SingleVideoProduct(view.OutputFolder(), clip); };
    RunClips(run, folders.clips,
             [&](const Row& row, const std::string& clip) { return SingleVideoClip(run, draft, row, clip); });
}

}  // namespace plemora
