#include "batch/batch_preflight.h"

#include <algorithm>

namespace plemora {
namespace {

std::string FolderProblem(const std::string& folder, bool exists, std::string_view whenEmpty) {
    if (folder.empty()) return std::string(whenEmpty);
    if (!exists) return "文件夹不存在：" + folder;
    return {};
}

// Two boxes naming the same missing folder are one thing to fix.
void Add(std::vector<std::string>& problems, std::string problem) {
    if (!problem.empty() && std::find(problems.begin(), problems.end(), problem) == problems.end())
        problems.push_back(std::move(problem));
}

std::string TemplateProblem(const BatchSetup& s) {
    if (s.severalTemplates) return s.templateProblems.empty() ? std::string() : s.templateProblems.front();
    if (s.chosenDraft.empty()) return "请先在“要操作的草稿箱”里选择模板草稿，再点击“读取数据：”";
    if (s.analysedDraft.empty()) {
        return s.matting ? "请先读取模板数据：点击“检测模板”读取抠图模板草稿【" + s.chosenDraft + "】"
                         : std::string("请先读取模板数据");
    }
    if (s.analysedDraft != s.chosenDraft) {
        return "请先读取模板数据：读取的是草稿【" + s.analysedDraft + "】，现在要用的是【" + s.chosenDraft + "】。" +
               (s.matting ? "请点击“检测模板”" : "请点击“读取数据：”");
    }
    return {};
}

// The clips of a folder that is there; a template not read yet decides nothing about the single-video clips'
// kind, so their count waits for it.
std::string ClipProblem(const BatchSetup& s, bool templateKnown) {
    if (s.materialFolder.empty() || !s.materialExists || s.clips > 0) return {};
    if (s.subtitles) return "文件夹里没有视频或音频文件（mp4、mov、mkv、avi、mp3、wav、m4a、aac、flac）";
    if (!s.matting && !templateKnown) return {};
    const std::string extension = s.clipExtension.empty() ? ".mp4" : s.clipExtension;
    return "素材文件夹里没有 " + extension + (extension == ".mp4" ? " 视频" : " 文件");
}

}  // namespace

std::vector<std::string> BatchSetupProblems(const BatchSetup& s) {
    std::vector<std::string> problems;
    const std::string templateProblem = TemplateProblem(s);
    // The single-video page and the subtitle batch's template begin with the draft; matting checks its own
    // template after the folders, where its button is.
    if (!s.matting && !s.subtitles) {
        Add(problems, templateProblem);
        for (const std::string& problem : s.templateProblems) Add(problems, problem);
    }
    Add(problems, FolderProblem(s.materialFolder, s.materialExists,
                                s.subtitles ? "请先选择视频或音频素材文件夹" : "请先选择素材文件夹"));
    Add(problems, ClipProblem(s, templateProblem.empty()));
    if (s.matting) {
        Add(problems, FolderProblem(s.backgroundFolder, s.backgroundExists, "请先选择背景图片文件夹"));
        if (!s.backgroundFolder.empty() && s.backgroundExists && s.backgrounds == 0)
            Add(problems, "背景图片文件夹里没有图片（.jpg、.png）");
    }
    if (s.matting || s.subtitles) Add(problems, templateProblem);
    if (!s.subtitles) {
        Add(problems, FolderProblem(s.outputFolder, s.outputExists, "保存文件夹为空：请填写剪映的导出文件夹"));
        if (!s.moveFolder.empty() && !s.moveExists) Add(problems, "文件夹不存在：" + s.moveFolder);
    }
    // The single-video clips' kind comes from the template: before it is read, any file looks like a clip.
    const bool clipsKnown = s.matting || s.subtitles || templateProblem.empty();
    if (clipsKnown && s.clips > 0 && !s.probePresent && s.clipsReadItself == 0) Add(problems, s.missingProbe);
    if (!s.editorFound) Add(problems, std::string(kNoEditorBeforeStart));
    return problems;
}

std::string BatchSetupMessage(const std::vector<std::string>& problems) {
    if (problems.size() == 1) return problems[0];
    std::string message = "还不能开始，请先处理以下 " + std::to_string(problems.size()) + " 个问题：";
    for (size_t i = 0; i < problems.size(); ++i) message += "\r\n" + std::to_string(i + 1) + ". " + problems[i];
    return message;
}

}  // namespace plemora
