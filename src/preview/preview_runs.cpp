#include "preview/preview_runs.h"

#include <chrono>

#include "batch/batch_plan.h"
#include "batch/batch_variations.h"
#include "batch/probe_tool.h"
#include "preview/preview_page.h"
#include "common/error_text.h"
#include "drafts/matting_template.h"

namespace plemora {
namespace {

// The dry run of a batch whose setup is read; the editor is no concern of it.
void Preview(BatchEnvironment& env, const BatchSetup& setup, PreviewRequest request, const OpenPage& open) {
    MainView& view = env.view;
    request.problems = BatchSetupProblems(setup);
    // The page goes where the products go: without that folder, or one that takes no file, there is nowhere to
    // put it.
    if (!setup.outputExists || !setup.outputWriteProblem.empty()) {
        view.ShowMessage("预演的结果页保存在保存文件夹里，请先处理：\r\n" + BatchSetupMessage(request.problems));
        return;
    }
    request.figures = *env.state.Current();
    request.clipsFolder = setup.materialFolder;
    request.outputFolder = setup.outputFolder;
    request.runFolder = env.runFolder;
    request.seedFromSettings = env.backgroundSeed.has_value();
    request.seed = env.backgroundSeed ? *env.backgroundSeed : FreshSeed();
    view.SetStatusText("预演中：" + std::to_string(request.clips.size()) + " 个视频");
    PreviewPlan plan;
    std::string page, error;
    try {
        plan = MakePreview(std::move(request), env.runner, env.stop);
        if (plan.stopped) {
            view.SetStatusText("预演已停止");
            return;
        }
        page = WritePreviewPage(plan, setup.outputFolder, std::chrono::system_clock::now(), &error);
    } catch (...) {
        error = DescribeError(std::current_exception());
    }
    if (page.empty()) {
        view.SetStatusText("预演结果页保存失败");
        view.ShowMessage("预演结果页保存失败：" + error);
        return;
    }
    int made = 0;
    for (const PreviewClip& clip : plan.clips) made += clip.fate == ClipFate::Made;
    view.SetStatusText("预演完成：将制作 " + std::to_string(made) + " 个，共 " + std::to_string(plan.clips.size()) +
                       " 个");
    view.AppendLog("预演完成：将制作 " + std::to_string(made) + " 个，共 " + std::to_string(plan.clips.size()) +
                   " 个视频。结果页：" + page + "\r\n");
    // As the batch would: the first clip that needs ffprobe.exe, once.
    for (const PreviewClip& clip : plan.clips)
        if (clip.fate == ClipFate::Unmeasured && SayProbeNeeded(view, env.runFolder, clip.path, clip.status)) break;
    if (open) open(page);
}

}  // namespace

void RunSingleVideoPreview(BatchEnvironment& env, const OpenPage& open) {
    const SingleVideoRequest asked = env.read.singleVideo();
    const auto& choice = asked.templates;
    BatchFolders folders = FindSingleVideoClips(asked);
    BatchSetup setup = SingleVideoSetup(env, asked, folders);
    PreviewRequest request;
    // As the batch: the music and the texts read once, what keeps them from being used among the problems.
    request.variations = asked.variations;
    if (request.variations.Any()) {
        for (std::string& problem : PrepareVariations(request.variations))
            setup.variationProblems.push_back(std::move(problem));
    }
    if (choice->Several()) {
        for (const ChosenTemplate& chosen : choice->templates) {
            // One that cannot be read is refused by the setup's problems; its clips say so too.
            request.templates.push_back({chosen.draft, chosen.figures ? *chosen.figures : TemplateFigures{},
                                         chosen.materialIndex + 1, chosen.material});
        }
        request.order = choice->order;
        request.templateSeed = choice->seed;
    }
    request.templateName = setup.chosenDraft;
    request.segment = asked.segment;
    request.material = asked.material;
    request.replaceText = asked.replaceText;
    request.clips = std::move(folders.clips);
    Preview(env, setup, std::move(request), open);
}

void RunMattingPreview(BatchEnvironment& env, const OpenPage& open) {
    const MattingRequest asked = env.read.matting();
    BatchFolders folders = FindMattingClips(asked);
    const BatchSetup setup = MattingSetup(env, asked, folders);
    PreviewRequest request;
    request.matting = true;
    request.templateName = std::string(kMattingDraftName);
    request.backgroundFolder = folders.pictures;
    request.clips = std::move(folders.clips);
    request.backgrounds = std::move(folders.backgrounds);
    Preview(env, setup, std::move(request), open);
}

}  // namespace plemora
