#include <algorithm>
#include <string>
#include <vector>

#include "batch/batch_plan.h"
#include "batch/batch_run.h"
#include "batch/step_trial.h"
#include "common/path_names.h"
#include "drafts/matting_template.h"
#include "editor_env/housekeeping.h"

namespace plemora {
namespace {

// `asked`: the request read for this clip.
ClipEnd MattingClip(Run& run, DraftDocument& draft, const Row& row, const std::string& clip,
                    const std::string& background, const MattingRequest& asked) {
    BatchEnvironment& env = run.env;
    run.clip = {asked.outputFolder, asked.used, asked.subtitles, asked.recognition};
    const ClipPlan plan = PlanClip(run, row, clip);
    // Shown once measured, whether the rewrite then works or not.
    if (plan.durationUs > 0) row.Set(BatchColumn::Duration, FormatSeconds(plan.durationUs));
    if (plan.end) return *plan.end;
    const std::string baseName = FileNameOf(clip);
    const MattingResult rewritten =
        RewriteForMatting(draft, *plan.figures, {clip, FileNameOf(clip, true), baseName, plan.durationUs},
                          background, FileNameOf(background, true), plan.source);
    if (rewritten.status != RewriteStatus::Done) {
        row.Status(RewriteProblem(rewritten.status, rewritten.problem));
        return ClipEnd::Next;
    }
    run.outputUs = rewritten.outputUs;
    row.SetOutputLength(run.outputUs);
    const ClipEnd end = AfterScripts(run, row, DriveEditor(run, row, true, baseName), clip);
    if (end == ClipEnd::Next && asked.cleanCache) CleanMattingCache(env.view, env.mattingCacheRoot);
    return end;
}

}  // namespace

void RunMattingBatch(BatchEnvironment& env) {
    DraftDocument draft;
    MainView& view = env.view;
    const MattingRequest request = env.read.matting();
    BatchFolders folders = FindMattingClips(request);
    const std::vector<std::string>&clips = folders.clips, &backgrounds = folders.backgrounds;
    if (!Preflight(env, MattingSetup(env, request, folders))) return;
    if (env.trial) folders.clips.resize(std::min<size_t>(folders.clips.size(), 1));
    const int n = static_cast<int>(clips.size());
    view.ClearRows(kMattingList);
    ReportProgress(view, "枚举素材，当前未处理" + std::to_string(n));
    EnsureMoveFolder(env, request.used);
    Run run{env,
            kMattingList,
            {kMattingList, request.outputFolder, BatchLogFolder(env.runFolder), BatchReportFolder(env.runFolder),
             env.trial ? "单步试运行" : "抠图换背景"},
            n};
    run.productOf = MattingProduct;
    run.morningPage = true;
    // With the seed of the settings the pictures are those its dry run showed.
    const uint32_t seed = env.backgroundSeed ? *env.backgroundSeed : FreshSeed();
    run.journal.Log("背景图片的随机种子：" + std::to_string(seed));
    const std::vector<size_t> drawn = DrawBackgrounds(seed, clips.size(), backgrounds.size());
    // Asked afresh for each clip: a choice changed meanwhile holds from this clip on.
    RunClips(run, clips, [&](const Row& row, const std::string& clip) {
        return MattingClip(run, draft, row, clip, backgrounds[drawn[static_cast<size_t>(row.number)]],
                           env.read.matting());
    });
    if (env.trial) TellTrialEnd(run);
}

}  // namespace plemora
