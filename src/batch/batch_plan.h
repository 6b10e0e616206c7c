// What a batch goes through, worked out from its request as it starts: its clips in order, where each one's
// product goes, what must hold before the first, and for matting the background picture of each clip. The
// batches and their dry run work it out alike, so that the dry run shows what the batch will do.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_preflight.h"
#include "batch/batch_runs.h"
#include "batch/probe_tool.h"
#include "drafts/clip_rewrite.h"

namespace plemora {

struct BatchFolders {
    std::string material;            // the clips' folder
    std::string extension;           // single video: the extension of the material to replace
    std::vector<std::string> clips;  // full paths, in the batch's order
    std::string pictures;            // matting: the background pictures' folder
    std::vector<std::string> backgrounds;
};

// The clips are those of the material's kind: the first template's when there are several.
BatchFolders FindSingleVideoClips(const SingleVideoRequest& request);
BatchFolders FindMattingClips(const MattingRequest& request);

// Exports of the template left in the output folder: a single-video batch renames them "成品<name>" before its
// first clip, so a product whose name matches is made again.
std::string LeftoverExportPattern(std::string_view draftName);  // "<draft>*.mp4"

std::string SingleVideoProduct(std::string_view outputFolder, std::string_view clip);  // "<name>.mp4"
std::string MattingProduct(std::string_view outputFolder, std::string_view clip);      // the clip's own name

// The clips' count and whether they can be measured (ffprobe.exe under runFolder\bin when they need it).
void AddClipChecks(BatchSetup& setup, const std::vector<std::string>& clips, std::string_view runFolder,
                   const ComponentSource& component);
// Everything the pre-flight checks but the editor, from the request and the disk. The request's template choice
// is the one the batch goes by, taken once (an analysis may publish a newer one meanwhile).
BatchSetup SingleVideoSetup(BatchEnvironment& env, const SingleVideoRequest& request, const BatchFolders& folders);
// Why templates of several cannot serve, each by its name: one not read (or unreadable), one whose material is a
// still picture while the clips are videos, or the reverse. The clips' kind is that of `clipExtension`.
std::vector<std::string> ChosenTemplateProblems(const TemplateChoice& choice, std::string_view clipExtension);
bool IsPictureExtension(std::string_view extension);  // ".png", ".JPG"…
BatchSetup MattingSetup(BatchEnvironment& env, const MattingRequest& request, const BatchFolders& folders);
BatchSetup SubtitleSetup(BatchEnvironment& env, const SubtitleRequest& request, const std::vector<std::string>& media);

// The picture of each of `clips` clips, as indices into the backgrounds, drawn in the clips' order: the same seed
// draws the same pictures, on every machine.
std::vector<size_t> DrawBackgrounds(uint32_t seed, size_t clips, size_t backgrounds);
uint32_t FreshSeed();

// What a clip's row says when the batch does not make it.
std::string UnmeasuredStatus(std::string_view problem);  // "时长读取失败" and why
// "草稿保存失败" and what the system said.
std::string RewriteProblem(RewriteStatus status, std::string_view problem);

}  // namespace plemora
