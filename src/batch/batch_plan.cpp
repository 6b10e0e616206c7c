/*
 * Works out what a batch will go through before its first clip. The two Find functions list the
 * files into BatchFolders, and the three Setup functions turn a request and its files into the
 * BatchSetup that BatchSetupProblems judges. Each setup passes through CompleteSetup, which looks
 * at the disk and at the current analysis. The functions share no state of their own, so a result
 * depends on the arguments, the disk and the environment passed in.
 */
#include "batch/batch_plan.h"

#include "batch/batch_variations.h"

#include <algorithm>
#include <random>

#include "common/row_statuses.h"
#include "media/duration_probe.h"
#include "common/file_search.h"
#include "media/media_duration.h"
#include "batch/probe_tool.h"
#include "common/ascii.h"
#include "common/folders.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/matting_template.h"

namespace plemora {
namespace {

// What every batch checks of the clips, the output and the template.
void CompleteSetup(BatchEnvironment& env, BatchSetup& setup, const std::vector<std::string>& clips,
                   const std::string& outputFolder = {}, const UsedClips& used = {}) {
    AddClipChecks(setup, clips, env.runFolder, env.component);
    setup.materialExists = !setup.materialFolder.empty() && IsDirectory(setup.materialFolder);
    setup.outputFolder = outputFolder;
    // An empty path counts as not existing without asking the disk. FolderProblem looks for the
    // empty path first and gives it a message of its own.
    setup.outputExists = !setup.outputFolder.empty() && IsDirectory(setup.outputFolder);
    // Written, not only looked at: a read-only folder would take no product, report or page.
    if (setup.outputExists) setup.outputWriteProblem = FolderWriteProblem(setup.outputFolder);
    // The default move-to folder is made when the batch starts; one that was given must be there, and take files.
    if (used.action == UsedClipAction::Move && used.folderNamed) {
        // Filled only here: BatchSetupProblems takes an empty moveFolder to mean that there is no
        // such folder to check.
        setup.moveFolder = used.moveFolder;
        setup.moveExists = !setup.moveFolder.empty() && IsDirectory(setup.moveFolder);
        if (setup.moveExists) setup.moveWriteProblem = FolderWriteProblem(setup.moveFolder);
    }
    const std::string draftFile = env.state.Current()->draftFile;
    // The folder holding the draft file gives the draft its name: D:\drafts\A\d.json gives A.
    // TemplateProblem compares this name with chosenDraft.
    if (!draftFile.empty()) setup.analysedDraft = FromFsPath(ToFsPath(draftFile).parent_path().filename());
}

}  // namespace

void AddClipChecks(BatchSetup& setup, const std::vector<std::string>& clips, std::string_view runFolder,
                   const ComponentSource& component) {
    setup.clips = static_cast<int>(clips.size());
    setup.probePresent = FileExists(ProbeToolPath(runFolder));
    // BatchSetupProblems asks for the probe only when this count is 0. With 2 of 5 clips readable
    // without it, the batch may start and the other 3 are left to their own rows.
    setup.clipsReadItself = static_cast<int>(std::count_if(clips.begin(), clips.end(), ReadsDurationItself));
    const auto needing = std::find_if_not(clips.begin(), clips.end(), ReadsDurationItself);
    // Built even when the probe is present, from the first clip that needs it. Preflight searches
    // the problems for this exact text to decide whether to fetch the tool, so it must reach the
    // list unchanged.
    setup.missingProbe = MissingProbeMessage(runFolder, component, needing == clips.end() ? "" : *needing);
}

BatchFolders FindSingleVideoClips(const SingleVideoRequest& request) {
    BatchFolders folders;
    const TemplateChoice& choice = *request.templates;
    folders.extension = FileExtensionOf(choice.Several() ? choice.templates.front().material : request.material);
    folders.material = request.materialFolder;
    // The extension carries its dot, so ".mov" searches for "*.mov". An empty one leaves "*",
    // which matches files of other kinds too; BatchSetupProblems therefore judges the clips only
    // once the template is known.
    FindFiles(folders.material, "*" + folders.extension, folders.clips, {.fullPaths = true});
    return folders;
}

BatchFolders FindMattingClips(const MattingRequest& request) {
    BatchFolders folders;
    folders.extension = ".mp4";
    folders.material = request.materialFolder;
    folders.pictures = request.backgroundFolder;
    FindFiles(folders.material, "*.mp4", folders.clips, {.fullPaths = true});
    // In name order: a seed draws the same pictures wherever the folder is copied.
    FindFiles(folders.pictures, "*.*g", folders.backgrounds, {.fullPaths = true, .sort = true});
    return folders;
}

std::string LeftoverExportPattern(std::string_view draftName) { return std::string(draftName) + "*.mp4"; }

// The clip's extension is dropped before the new one is added: a.mov becomes a.mp4.
std::string SingleVideoProduct(std::string_view outputFolder, std::string_view clip) {
    return JoinPath(outputFolder, FileNameOf(clip) + ".mp4");
}

// The name keeps its extension, which FindMattingClips has already limited to .mp4.
std::string MattingProduct(std::string_view outputFolder, std::string_view clip) {
    return JoinPath(outputFolder, FileNameOf(clip, true));
}

BatchSetup SingleVideoSetup(BatchEnvironment& env, const SingleVideoRequest& request, const BatchFolders& folders) {
    BatchSetup setup{.materialFolder = folders.material, .clipExtension = folders.extension};
    setup.chosenDraft = request.draft;
    // Must come before the music check below, whose message uses the analysedDraft set here.
    CompleteSetup(env, setup, folders.clips, request.outputFolder, request.used);
    if (const TemplateChoice& choice = *request.templates; choice.Several()) {
        setup.severalTemplates = true;
        setup.templateProblems = ChosenTemplateProblems(choice, folders.extension);
        for (const ChosenTemplate& chosen : choice.templates) {
            // ChosenTemplateProblems has already reported a template without figures, and there is
            // no info to look for music in.
            if (!chosen.figures) continue;
            const std::string music = MusicTrackProblem(request.variations, chosen.figures->info, "模板【" + chosen.draft + "】");
            if (!music.empty()) setup.variationProblems.push_back(music);
        }
    } else if (const auto figures = env.state.Current(); figures && !figures->draftFile.empty()) {
        const std::string music = MusicTrackProblem(request.variations, figures->info, "模板【" + setup.analysedDraft + "】");
        if (!music.empty()) setup.variationProblems.push_back(music);
    }
    return setup;
}

// Gives at most one problem for each template, in the order chosen: one that was not read is
// reported as such and its material's kind is not compared.
std::vector<std::string> ChosenTemplateProblems(const TemplateChoice& choice, std::string_view clipExtension) {
    std::vector<std::string> problems;
    const bool clipsArePictures = IsPictureExtension(clipExtension);
    for (const ChosenTemplate& chosen : choice.templates) {
        const std::string name = "模板【" + chosen.draft + "】";
        if (!chosen.figures) {
            problems.push_back(name + (chosen.problem.empty() ? "还没有读取" : "不能使用：" + chosen.problem) +
                               "。请检查后点击“读取数据：”，或在“多个模板…”里去掉它");
        } else if (IsPictureExtension(FileExtensionOf(chosen.material)) != clipsArePictures) {
            // The two kinds differ here, so one flag names both: with picture clips the template's
            // material is called 视频 and the kind asked for 图片.
            problems.push_back(name + "要替换的素材是" + (clipsArePictures ? "视频" : "图片") + "（" +
                               chosen.material + "），而素材文件夹里要用的是" + (clipsArePictures ? "图片" : "视频") +
                               "。请在“多个模板…”里为它选择" + (clipsArePictures ? "图片" : "视频") +
                               "素材，或去掉它");
        }
    }
    return problems;
}

bool IsPictureExtension(std::string_view extension) {
    // Lowered first, so ".JPG" matches. The dot is part of the comparison, and an empty extension
    // is no picture.
    const std::string lower = AsciiLowered(extension);
    for (const std::string_view picture : {".jpg", ".jpeg", ".png", ".bmp", ".webp", ".gif", ".heic"})
        if (lower == picture) return true;
    return false;
}

BatchSetup MattingSetup(BatchEnvironment& env, const MattingRequest& request, const BatchFolders& folders) {
    BatchSetup setup{.matting = true, .materialFolder = folders.material, .clipExtension = folders.extension};
    setup.backgroundFolder = folders.pictures;
    setup.backgroundExists = !folders.pictures.empty() && IsDirectory(folders.pictures);
    setup.backgrounds = static_cast<int>(folders.backgrounds.size());
    // Matting has one fixed draft: TemplateProblem refuses to start while the analysis is of
    // another.
    setup.chosenDraft = std::string(kMattingDraftName);
    CompleteSetup(env, setup, folders.clips, request.outputFolder, request.used);
    return setup;
}

// Nothing is exported nor moved: no output folder to check.
BatchSetup SubtitleSetup(BatchEnvironment& env, const SubtitleRequest& request, const std::vector<std::string>& media) {
    BatchSetup setup{.subtitles = true, .materialFolder = request.folder};
    setup.chosenDraft = request.draft;
    // Without an output folder or used clips the defaults apply, and the output and move-to checks
    // are passed over.
    CompleteSetup(env, setup, media);
    return setup;
}

std::vector<size_t> DrawBackgrounds(uint32_t seed, size_t clips, size_t backgrounds) {
    std::vector<size_t> drawn(clips);
    // With no backgrounds the entries stay 0 and point at no picture. BatchSetupProblems reports
    // an empty picture folder before a matting batch can start.
    if (backgrounds == 0) return drawn;
    // The engine's numbers are the same everywhere; a library's distributions need not be, so the picture is
    // taken from the number itself.
    std::mt19937 engine(seed);
    // Scales a 32-bit number to an index from 0 to backgrounds - 1. With 4 backgrounds, 3000000000
    // * 4 = 12000000000, and the shift divides by 4294967296, giving 2. The product needs 64 bits
    // or its upper part would be lost. Each clip takes one number, so adding clips at the end
    // leaves the earlier draws as they were.
    for (size_t& picture : drawn) picture = static_cast<size_t>((uint64_t{engine()} * backgrounds) >> 32);
    return drawn;
}

// Differs from call to call, so a draw can be repeated only if the caller keeps the seed.
uint32_t FreshSeed() { return std::random_device{}(); }

// The colon is added only when a reason follows. PlanClip puts this text on the row and goes on to
// the next clip.
std::string UnmeasuredStatus(std::string_view problem) {
    return problem.empty() ? std::string(status::kUnmeasured) : std::string(status::kUnmeasured) + "：" + std::string(problem);
}

// PlanClip uses it with LoadFailed when the keeper yields no source for the template.
std::string RewriteProblem(RewriteStatus status, std::string_view problem) {
    const std::string_view described = DescribeRewriteStatus(status);
    return problem.empty() ? std::string(described) : std::string(described) + "：" + std::string(problem);
}

}  // namespace plemora
