/*
 * Works out in memory what a batch would make of each clip, without writing a draft. The template
 * is read once as bytes, and each clip that gets as far as its rewrite parses them afresh. A clip
 * passes through the check for an existing product, the measuring and the rewrite in that order,
 * and the first that settles its fate ends its turn. A stop request returns the plan with the
 * clips judged so far.
 */
#include "batch/dry_run.h"

#include <fstream>
#include <iterator>

#include "batch/batch_plan.h"
#include "batch/template_keeper.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/clip_rewrite.h"
#include "drafts/draft_paths.h"
#include "drafts/matting_template.h"
#include "drafts/template_analysis.h"

namespace plemora {
namespace {

constexpr std::string_view kMadeStatus = "将制作";

bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(ToFsPath(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The template as a batch starting now would rewrite it: its kept copy while one is there (a batch runs, or one
// was killed), for the template file itself holds a clip's rewrite then.
void ReadTemplate(PreviewPlan& plan, std::string& bytes) {
    const std::string& draftFile = plan.request.figures.draftFile;
    if (draftFile.empty()) return;
    const std::string kept = draftFile + std::string(kKeptTemplateSuffix);
    plan.templateFile = FileExists(kept) ? kept : draftFile;
    DraftDocument whole;
    if (!ReadBytes(plan.templateFile, bytes)) {
        plan.templateProblem = "模板草稿读取失败：" + plan.templateFile;
    } else if (!whole.LoadText(bytes)) {
        plan.templateProblem = "模板草稿不是剪映能打开的草稿文件（JSON 不完整或已损坏）：" + plan.templateFile;
    } else {
        plan.summary = TemplateSummary(whole);
        plan.templateTimeline = ReadTimeline(whole);
        return;
    }
    // Empty bytes tell Rewrite that there is no usable template, while templateProblem keeps the
    // reason for each clip's status. A successful read has returned above.
    bytes.clear();
}

// The batch's rewrite of one clip, in memory. Refused, with what its row would say, when it cannot be made.
void Rewrite(const PreviewPlan& plan, const std::string& bytes, PreviewClip& clip) {
    const PreviewRequest& r = plan.request;
    // Tested before the bytes, which are empty in this case too: otherwise a template that was
    // never chosen would be reported as one that failed to load.
    if (r.figures.draftFile.empty()) {
        clip.status = DescribeRewriteStatus(RewriteStatus::NoTemplate);
        return;
    }
    DraftDocument draft;
    // A new parse for each clip, since the fitting below changes the draft and the next clip must
    // start from the untouched template.
    if (bytes.empty() || !draft.LoadText(bytes, RewriteReach())) {
        clip.status = RewriteProblem(RewriteStatus::LoadFailed, plan.templateProblem);
        return;
    }
    const ClipInput input{clip.path, clip.name, FileNameOf(clip.path), clip.durationUs};
    if (r.matting) {
        FitMattingDraft(draft, r.figures, input, clip.background, FileNameOf(clip.background, true));
    } else {
        const RewriteStatus fitted = FitDraftToClip(draft, r.figures, r.segment, r.replaceText, input);
        if (fitted != RewriteStatus::Done) {
            clip.status = RewriteProblem(fitted, {});
            return;
        }
        clip.usedWhole = FitOfClip(r.figures.info, r.segment, clip.durationUs).usedWhole;
        if (r.replaceText) clip.text = input.baseName;
    }
    // Length and timeline are taken after the fitting, so they describe the rewritten draft and
    // not the template.
    clip.outputUs = DraftLength(draft);
    clip.timeline = ReadTimelineLike(draft, plan.templateTimeline);
    clip.fate = ClipFate::Made;
    clip.status = kMadeStatus;
}

}  // namespace

PreviewPlan MakePreview(PreviewRequest request, ProcessRunner& runner, std::stop_token stop) {
    PreviewPlan plan;
    plan.request = std::move(request);
    // Refers to the plan's copy, as the parameter has just been moved from.
    const PreviewRequest& r = plan.request;
    std::string bytes;
    ReadTemplate(plan, bytes);
    const TemplateInfo& info = r.figures.info;
    if (r.matting) {
        plan.replacedIds = {info.GetText("图片id"), info.GetText("视频id")};
    } else {
        // The id's key is built from the segment number: segment 2 looks up 主素材2id.
        plan.replacedIds = {info.GetText("主素材" + std::to_string(r.segment) + "id")};
    }
    // Drawn for all clips at once and used by position, so a skipped clip does not shift the
    // others: if the second of three is skipped, the third still takes drawn[2].
    const std::vector<size_t> drawn = DrawBackgrounds(r.seed, r.clips.size(), r.backgrounds.size());
    for (size_t i = 0; i < r.clips.size(); ++i) {
        if (stop.stop_requested()) {
            plan.stopped = true;
            break;
        }
        PreviewClip& clip = plan.clips.emplace_back();
        clip.number = static_cast<int>(i) + 1;
        clip.path = r.clips[i];
        clip.name = FileNameOf(clip.path, true);
        if (r.matting && !r.backgrounds.empty()) clip.background = r.backgrounds[drawn[i]];
        const std::string product =
            r.matting ? MattingProduct(r.outputFolder, clip.path) : SingleVideoProduct(r.outputFolder, clip.path);
        // Comes before the measuring, so a clip already made costs no probe and keeps no measured
        // length. Without an output folder nothing is skipped.
        if (!r.outputFolder.empty() && FileExists(product)) {
            clip.fate = ClipFate::Skipped;
            clip.status = kProductExistsStatus;
            continue;
        }
        const ProbeResult probe = MeasureClip(runner, r.runFolder, clip.path, stop);
        if (stop.stop_requested()) {  // a measure cut short says nothing of the clip
            // The entry was added before the measuring, so it is taken out again: a stop while the
            // third clip is measured leaves two.
            plan.clips.pop_back();
            plan.stopped = true;
            break;
        }
        clip.durationUs = probe.durationUs;
        // A length of zero means the measuring failed; the clip gets the probe's problem as its
        // status, and the loop goes on with the next.
        if (probe.durationUs == 0) {
            clip.fate = ClipFate::Unmeasured;
            clip.status = UnmeasuredStatus(probe.problem);
            continue;
        }
        Rewrite(plan, bytes, clip);
    }
    return plan;
}

}  // namespace plemora
