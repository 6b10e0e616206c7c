#include "preview/dry_run.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "batch/batch_journal.h"
#include "batch/batch_plan.h"
#include "common/file_search.h"
#include "batch/template_keeper.h"
#include "common/error_text.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/whole_file.h"
#include "drafts/clip_rewrite.h"
#include "drafts/draft_paths.h"
#include "drafts/matting_template.h"
#include "drafts/template_analysis.h"

namespace plemora {
namespace {

constexpr std::string_view kMadeStatus = "将制作";

bool ReadBytes(const std::string& path, std::string& bytes) {
    std::optional<std::string> read = ReadWholeFile(path);
    if (read) bytes = std::move(*read);
    return read.has_value();
}

// The template as a batch starting now would rewrite it: its kept copy while one is there (a batch runs, or one
// was killed), for the template file itself holds a clip's rewrite then. A batch that starts while the template
// is read keeps its copy first, so a copy found after the read is the one to take.
void ReadTemplate(PreviewPlan& plan, std::string& bytes) {
    const std::string& draftFile = plan.request.figures.draftFile;
    if (draftFile.empty()) return;
    const std::string kept = draftFile + std::string(kKeptTemplateSuffix);
    plan.templateFile = kept;
    if (!ReadBytes(kept, bytes)) {
        plan.templateFile = draftFile;
        const bool read = ReadBytes(draftFile, bytes);
        if (FileExists(kept) && ReadBytes(kept, bytes)) {
            plan.templateFile = kept;
        } else if (!read) {
            plan.templateMissing = true;
            plan.templateProblem = "模板草稿读取失败：" + draftFile;
            bytes.clear();
            return;
        }
    }
    DraftDocument whole;
    if (!whole.LoadText(bytes)) {
        plan.templateProblem = "模板草稿不是剪映能打开的草稿文件（JSON 不完整或已损坏）：" + plan.templateFile;
        bytes.clear();
        return;
    }
    plan.summary = TemplateSummary(whole);
    plan.templateTimeline = ReadTimeline(whole);
}

// The batch's rewrite of one clip, in memory, with its checks in the batch's order. Refused, with what the
// batch's row would say, when it cannot be made.
void Rewrite(const PreviewPlan& plan, const std::string& bytes, PreviewClip& clip, int batchNumber) {
    const PreviewRequest& r = plan.request;
    const std::string_view unreadable = DescribeRewriteStatus(RewriteStatus::LoadFailed);
    if (r.figures.draftFile.empty()) {
        // A matting batch without a template loads nothing; a single-video one knows no segment.
        clip.status = r.matting ? unreadable : DescribeRewriteStatus(RewriteStatus::NoTemplate);
        return;
    }
    if (plan.templateMissing) {  // the batch cannot keep a copy of it
        clip.status = RewriteProblem(RewriteStatus::LoadFailed, plan.templateProblem);
        return;
    }
    if (!r.matting && !KnowsSegment(r.figures.info, r.segment)) {
        clip.status = DescribeRewriteStatus(RewriteStatus::NoTemplate);
        return;
    }
    DraftDocument draft;
    if (bytes.empty() || !draft.LoadText(bytes, RewriteReach())) {
        clip.status = unreadable;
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
        if (r.variations.Any()) {
            clip.variation = ApplyVariation(draft, r.segment, r.variations, DrawForClip(r.variations, batchNumber),
                                            input, batchNumber);
            // The table's first text is what the page shows as the clip's text.
            const TextTable::Line* line =
                r.variations.texts ? r.variations.texts->LineFor(batchNumber, input.fileName, input.baseName) : nullptr;
            if (line && !line->texts.empty() && !line->texts[0].empty()) clip.text = line->texts[0];
        }
    }
    clip.outputUs = DraftLength(draft);
    clip.timeline = ReadTimelineLike(draft, plan.templateTimeline);
    clip.fate = ClipFate::Made;
    clip.status = kMadeStatus;
}

// A product is there unless it is an old export of the template, which a single-video batch renames first.
bool ProductThere(const PreviewRequest& r, const std::string& product, bool& leftover) {
    if (r.outputFolder.empty() || !FileExists(product)) return false;
    const std::string name = FileNameOf(product, true);
    const auto oldExport = [&](const std::string& draft) {
        return WildcardMatch(LeftoverExportPattern(draft), name);
    };
    leftover = !r.matting &&
               (oldExport(r.templateName) || std::any_of(r.exportNames.begin(), r.exportNames.end(), oldExport)) &&
               !FileExists(JoinPath(r.outputFolder, "成品" + name));
    return !leftover;
}

// Each template's clips go through the dry run of that template; the clips then stand in the batch's order, and a
// failure ends the dry run where the batch would stop.
PreviewPlan SeveralTemplates(PreviewRequest request, ProcessRunner& runner, std::stop_token stop) {
    PreviewPlan plan;
    std::vector<PreviewTemplate> templates = std::move(request.templates);
    request.templates.clear();
    for (const PreviewTemplate& t : templates) request.exportNames.push_back(t.name);
    const std::vector<size_t> assigned =
        AssignTemplates(request.order, request.templateSeed, request.clips.size(), templates.size());
    std::vector<PreviewClip> clips;
    int failedAt = INT32_MAX;
    for (size_t t = 0; t < templates.size(); ++t) {
        PreviewTemplate& chosen = templates[t];
        PreviewRequest part = request;
        part.templateName = chosen.name;
        part.figures = std::move(chosen.figures);
        part.segment = chosen.segment;
        part.material = chosen.material;
        part.clips.clear();
        std::vector<int> numbers;
        for (size_t i = 0; i < request.clips.size(); ++i) {
            if (assigned[i] != t) continue;
            part.clips.push_back(request.clips[i]);
            numbers.push_back(static_cast<int>(i) + 1);
        }
        part.batchNumbers = numbers;
        PreviewPlan made = MakePreview(std::move(part), runner, stop);
        plan.templates.push_back({chosen.name, chosen.material, made.templateFile, made.templateProblem, made.summary,
                                  chosen.segment, std::move(made.templateTimeline), std::move(made.replacedIds)});
        for (PreviewClip& clip : made.clips) {
            clip.number = numbers[static_cast<size_t>(clip.number - 1)];
            clip.templateIndex = static_cast<int>(t);
            clips.push_back(std::move(clip));
        }
        if (!made.failure.empty() && clips.back().number < failedAt) {
            failedAt = clips.back().number;
            plan.failure = "第 " + std::to_string(failedAt) + " 个视频出错，批量处理会在这里停止：" + clips.back().status;
        }
        if (made.stopped) {
            plan.stopped = true;
            break;
        }
    }
    std::sort(clips.begin(), clips.end(), [](const PreviewClip& a, const PreviewClip& b) { return a.number < b.number; });
    // Nothing after the failure, and after a stop nothing past the first clip not gone through.
    int last = failedAt;
    if (plan.stopped) {
        for (int i = 0; i < static_cast<int>(clips.size()); ++i) {
            if (clips[static_cast<size_t>(i)].number != i + 1) {
                last = std::min(last, i);
                break;
            }
        }
    }
    std::erase_if(clips, [last](const PreviewClip& clip) { return clip.number > last; });
    plan.clips = std::move(clips);
    plan.request = std::move(request);
    return plan;
}

}  // namespace

PreviewPlan MakePreview(PreviewRequest request, ProcessRunner& runner, std::stop_token stop) {
    if (request.templates.size() >= 2) return SeveralTemplates(std::move(request), runner, stop);
    PreviewPlan plan;
    plan.request = std::move(request);
    const PreviewRequest& r = plan.request;
    std::string bytes;
    ReadTemplate(plan, bytes);
    const TemplateInfo& info = r.figures.info;
    if (r.matting) {
        plan.replacedIds = {info.matting.picture.materialId, info.matting.video.materialId};
    } else {
        plan.replacedIds = {info.MainSegmentAt(r.segment).materialId};
    }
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
        if (ProductThere(r, product, clip.leftoverRenamed)) {
            clip.fate = ClipFate::Skipped;
            clip.status = OutcomeStatus(ClipOutcome::Skipped);
            continue;
        }
        // As the batch: a clip whose work fails (no memory for a huge draft) ends it there.
        try {
            const ProbeResult probe = MeasureClip(runner, r.runFolder, clip.path, stop);
            if (stop.stop_requested()) {  // a measure cut short says nothing of the clip
                plan.clips.pop_back();
                plan.stopped = true;
                break;
            }
            clip.durationUs = probe.durationUs;
            if (probe.durationUs == 0) {
                clip.fate = ClipFate::Unmeasured;
                clip.status = UnmeasuredStatus(probe.problem);
                continue;
            }
            Rewrite(plan, bytes, clip, i < r.batchNumbers.size() ? r.batchNumbers[i] : clip.number);
        } catch (...) {
            clip.fate = ClipFate::Refused;
            clip.status = "出错：" + DescribeError(std::current_exception());
            plan.failure = "第 " + std::to_string(clip.number) + " 个视频出错，批量处理会在这里停止：" + clip.status;
            break;
        }
    }
    return plan;
}

}  // namespace plemora
