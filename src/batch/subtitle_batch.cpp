#include <string>
#include <vector>

#include "batch/batch_plan.h"
#include "batch/batch_run.h"
#include "common/file_search.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/row_statuses.h"
#include "drafts/clip_rewrite.h"
#include "drafts/subtitles.h"

namespace plemora {
namespace {

// Recordings whose speech the editor turns into subtitles.
constexpr std::string_view kMediaPatterns = "*.mp4|*.mov|*.mkv|*.avi|*.mp3|*.wav|*.m4a|*.aac|*.flac";

ScriptResult RecognizeInEditor(Run& run, const Row& row) {
    return InEditor(run, row, [](ScriptContext& c) {
        ScriptResult result = OpenFirstDraft(c);
        if (result == ScriptResult::Done) result = RecognizeSubtitles(c);
        // Closing the editing window is what makes the editor save the draft with what it recognised.
        if (result == ScriptResult::Done) result = CloseStrayWindows(c);
        return result;
    });
}

// One recording: the template fitted to it, its speech recognised in the editor, the new texts written out as
// the clip's product.
// `asked`: the request read for this recording; the format is the batch's, taken as it started.
ClipEnd SubtitleClip(Run& run, DraftDocument& draft, const Row& row, const std::string& media, SubtitleFormat format,
                     const SubtitleRequest& asked) {
    row.Set(SubtitleColumn::VideoName, FileNameOf(media, true));
    const int segment = asked.segment;
    run.clip.recognition = asked.recognition;
    const ClipPlan plan = PlanClip(run, row, media);
    if (plan.end) return *plan.end;
    std::string problem;
    const ClipInput input{media, FileNameOf(media, true), FileNameOf(media), plan.durationUs};
    const RewriteStatus rewritten = RewriteForClip(draft, *plan.figures, segment, false, input, &problem, plan.source);
    if (rewritten != RewriteStatus::Done) {
        row.Status(RewriteProblem(rewritten, problem));
        return ClipEnd::Next;
    }
    const SubtitleDraft before = ReadSubtitleDraft(draft);
    draft.Clear();
    const std::string draftFolder = FromFsPath(ToFsPath(plan.figures->draftFile).parent_path());
    if (const auto end = EditorTrouble(run, row, RecognizeInEditor(run, row))) return *end;
    SubtitleDraft heard = ReadSubtitleDraft(draftFolder);
    heard.cues = AddedCues(before.cues, heard.cues);
    // The plain text of what was heard, not the template's texts with their markup.
    heard.rawTexts.clear();
    for (const SubtitleCue& cue : heard.cues) heard.rawTexts.push_back(cue.text);
    if (heard.cues.empty()) {
        row.Status(status::kNothingHeard);
        return ClipEnd::Next;
    }
    const std::string path = FreeSubtitlePath(media, SubtitleExtension(format));
    if (std::string error; !WriteSubtitleFile(path, heard, format, &error)) {
        row.Status(std::string(status::kSubtitlesNotWritten) + "：" + path + (error.empty() ? "" : "（" + error + "）"));
        return ClipEnd::Next;
    }
    run.product = path;
    row.Set(SubtitleColumn::SubtitleFile, path);
    row.End(ClipOutcome::Made, "（" + std::to_string(heard.cues.size()) + " 条）");
    return ClipEnd::Next;
}

}  // namespace

void RunSubtitleBatch(BatchEnvironment& env) {
    DraftDocument draft;
    MainView& view = env.view;
    const SubtitleRequest request = env.read.subtitles();
    const std::string& folder = request.folder;
    const SubtitleFormat format = request.format;
    std::vector<std::string> media;
    const int n = static_cast<int>(FindFiles(folder, kMediaPatterns, media, {.fullPaths = true, .sort = true}));
    if (!Preflight(env, SubtitleSetup(env, request, media))) return;
    ReportProgress(view, "枚举素材，当前未处理" + std::to_string(n));
    // The list also holds the rows of 提取所有字幕: a batch adds its own after them.
    Run run{env,
            kSubtitleList,
            {kSubtitleList, folder, BatchLogFolder(env.runFolder), BatchReportFolder(env.runFolder), "识别字幕"},
            n};
    // Asked afresh for each recording: a choice changed meanwhile holds from this one on.
    RunClips(run, media, [&](const Row& row, const std::string& clip) {
        return SubtitleClip(run, draft, row, clip, format, env.read.subtitles());
    });
}

}  // namespace plemora
