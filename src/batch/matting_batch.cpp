/*
 * Makes one export per clip by rewriting a draft with the clip and a randomly drawn background
 * picture, then driving the editor. The batch finds the clips and pictures, checks that it can
 * start, draws a picture for each clip and hands a callback to the shared clip loop. All clips go
 * through the same draft object, one after another. Each step for a clip can end it early with a
 * ClipEnd that goes back to the loop.
 */
#include <string>
#include <vector>

#include "batch/batch_plan.h"
#include "batch/batch_run.h"
#include "common/path_names.h"
#include "drafts/matting_template.h"
#include "editor_env/housekeeping.h"

namespace plemora {
namespace {

ClipEnd MattingClip(Run& run, DraftDocument& draft, const Row& row, const std::string& clip,
                    const std::string& background) {
    BatchEnvironment& env = run.env;
    const ClipPlan plan = PlanClip(run, row, clip);
    // Shown once measured, whether the rewrite then works or not.
    if (plan.durationUs > 0) row.Set(BatchColumn::Duration, FormatSeconds(plan.durationUs));
    // When planning has already decided the clip's end, nothing more is done. The figures are
    // dereferenced only past this test.
    if (plan.end) return *plan.end;
    const std::string baseName = FileNameOf(clip);
    const MattingResult rewritten =
        RewriteForMatting(draft, *plan.figures, {clip, FileNameOf(clip, true), baseName, plan.durationUs},
                          background, FileNameOf(background, true), plan.source);
    if (rewritten.status != RewriteStatus::Done) {
        row.Status(RewriteProblem(rewritten.status, rewritten.problem));
        return ClipEnd::Next;
    }
    row.Set(BatchColumn::OutputDuration, FormatSeconds(rewritten.outputUs));
    const ClipEnd end =
        AfterScripts(run, row, DriveEditor(run, row, Control::选择框_自动识别字幕1, true, baseName), clip);
    // The cache is cleaned only after a clip that lets the batch go on; any other end leaves it as
    // it is.
    if (end == ClipEnd::Next && env.view.IsChecked(Control::选择框_清理缓存))
        CleanMattingCache(env.view, env.mattingCacheRoot);
    return end;
}

}  // namespace

void RunMattingBatch(BatchEnvironment& env) {
    DraftDocument draft;
    MainView& view = env.view;
    const BatchFolders folders = FindMattingClips(view);
    const std::vector<std::string>&clips = folders.clips, &backgrounds = folders.backgrounds;
    const int n = static_cast<int>(clips.size());
    // Comes before the rows are cleared, so a batch that may not start leaves the list as it was.
    if (!Preflight(env, MattingSetup(env, folders))) return;
    view.ClearRows(kMattingList);
    ReportProgress(view, "枚举素材，当前未处理" + std::to_string(n));
    EnsureMoveFolder(env);
    Run run{env, kMattingList, {kMattingList, view.OutputFolder(), BatchLogFolder(env.runFolder), "抠图换背景"}, n};
    // The box as it is at each clip: the export is collected into the same.
    run.productOf = [&view](const std::string& clip) { return MattingProduct(view.OutputFolder(), clip); };
    // With the seed of the settings the pictures are those its dry run showed.
    const uint32_t seed = env.backgroundSeed ? *env.backgroundSeed : FreshSeed();
    run.journal.Log("背景图片的随机种子：" + std::to_string(seed));
    // All pictures are drawn up front, one per clip, and looked up by row number; the number must
    // therefore be the clip's index, counted from 0.
    const std::vector<size_t> drawn = DrawBackgrounds(seed, clips.size(), backgrounds.size());
    RunClips(run, clips, [&](const Row& row, const std::string& clip) {
        return MattingClip(run, draft, row, clip, backgrounds[drawn[static_cast<size_t>(row.number)]]);
    });
}

}  // namespace plemora
