#include "batch/batch_preflight.h"

#include <algorithm>

#include "common/error_text.h"
#include "foundation/controls.h"

namespace plemora {
namespace {

// Every problem in the order found. Boxes naming the same folder that is missing, or cannot be written, are one
// thing to fix: one problem names them all.
class Problems {
public:
    void Add(std::string problem) {
        if (!problem.empty() && std::find(list_.begin(), list_.end(), problem) == list_.end())
            list_.push_back(std::move(problem));
    }
    // "<label>、<label>不存在：<folder>".
    void AboutFolder(Control box, std::string_view what, const std::string& folder, std::string_view after = {}) {
        const std::string key = std::string(what) + '\n' + folder;
        for (Shared& s : shared_) {
            if (s.key != key) continue;
            s.labels += "、" + BoxLabel(box);
            list_[s.at] = s.labels + std::string(what) + "：" + folder + std::string(after);
            return;
        }
        shared_.push_back({key, BoxLabel(box), list_.size()});
        list_.push_back(BoxLabel(box) + std::string(what) + "：" + folder + std::string(after));
    }
    std::vector<std::string> Take() { return std::move(list_); }

private:
    struct Shared {
        std::string key, labels;
        size_t at;
    };
    std::vector<std::string> list_;
    std::vector<Shared> shared_;
};

// A box left empty is told with `whenEmpty`; a folder that is not there, or takes no file, by the box's label.
void FolderProblem(Problems& problems, Control box, const std::string& folder, bool exists,
                   const std::string& whenEmpty, std::string_view writeProblem = {}) {
    if (folder.empty()) {
        problems.Add(whenEmpty);
    } else if (!exists) {
        problems.AboutFolder(box, "不存在", folder);
    } else if (!writeProblem.empty()) {
        problems.AboutFolder(box, "无法写入", folder, "（" + std::string(writeProblem) + "）");
    }
}

Control MaterialBox(const BatchSetup& s) {
    return s.subtitles ? Control::编辑框7 : s.matting ? Control::编辑框_抠图素材 : Control::编辑框_单视频素材文件夹;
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
    const std::string box = BoxLabel(MaterialBox(s));
    if (s.subtitles) return box + "里没有视频或音频文件（mp4、mov、mkv、avi、mp3、wav、m4a、aac、flac）";
    if (!s.matting && !templateKnown) return {};
    const std::string extension = s.clipExtension.empty() ? ".mp4" : s.clipExtension;
    return box + "里没有 " + extension + (extension == ".mp4" ? " 视频" : " 文件");
}

}  // namespace

std::vector<std::string> BatchSetupProblems(const BatchSetup& s) {
    Problems problems;
    const std::string templateProblem = TemplateProblem(s);
    // The single-video page and the subtitle batch's template begin with the draft; matting checks its own
    // template after the folders, where its button is.
    if (!s.matting && !s.subtitles) {
        problems.Add(templateProblem);
        for (const std::string& problem : s.templateProblems) problems.Add(problem);
    }
    FolderProblem(problems, MaterialBox(s), s.materialFolder, s.materialExists, "请先选择" + BoxLabel(MaterialBox(s)));
    problems.Add(ClipProblem(s, templateProblem.empty()));
    if (s.matting) {
        FolderProblem(problems, Control::编辑框_抠图背景, s.backgroundFolder, s.backgroundExists,
                      "请先选择" + BoxLabel(Control::编辑框_抠图背景));
        if (!s.backgroundFolder.empty() && s.backgroundExists && s.backgrounds == 0)
            problems.Add(BoxLabel(Control::编辑框_抠图背景) + "里没有图片（.jpg、.png）");
    }
    if (s.matting || s.subtitles) problems.Add(templateProblem);
    if (!s.subtitles) {
        FolderProblem(problems, Control::编辑框_单视频成品, s.outputFolder, s.outputExists,
                      BoxLabel(Control::编辑框_单视频成品) + "为空：请填写剪映的导出文件夹", s.outputWriteProblem);
        if (!s.moveFolder.empty())
            FolderProblem(problems, Control::编辑框_移动目标, s.moveFolder, s.moveExists, {}, s.moveWriteProblem);
    }
    // The single-video clips' kind comes from the template: before it is read, any file looks like a clip.
    const bool clipsKnown = s.matting || s.subtitles || templateProblem.empty();
    if (clipsKnown && s.clips > 0 && !s.probePresent && s.clipsReadItself == 0) problems.Add(s.missingProbe);
    for (const std::string& problem : s.variationProblems) problems.Add(problem);
    if (!s.editorFound) problems.Add(std::string(kNoEditorBeforeStart));
    return problems.Take();
}

std::string BatchSetupMessage(const std::vector<std::string>& problems) {
    if (problems.size() == 1) return problems[0];
    std::string message = "还不能开始，请先处理以下 " + std::to_string(problems.size()) + " 个问题：";
    for (size_t i = 0; i < problems.size(); ++i) message += "\r\n" + std::to_string(i + 1) + ". " + problems[i];
    return message;
}

}  // namespace plemora
