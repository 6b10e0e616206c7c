#include "batch/batch_preflight.h"

namespace plemora {
namespace {

std::string FolderProblem(const std::string& folder, bool exists, std::string_view whenEmpty) {
    if (folder.empty()) return std::string(whenEmpty);
    if (!exists) return "文件夹不存在：" + folder;
    return {};
}

}  // namespace

std::string BatchSetupProblem(const BatchSetup& s) {
    if (std::string problem = FolderProblem(s.materialFolder, s.materialExists,
                                            s.subtitles ? "请先选择视频或音频素材文件夹" : "请先选择素材文件夹");
        !problem.empty())
        return problem;
    if (s.matting) {
        if (std::string problem = FolderProblem(s.backgroundFolder, s.backgroundExists, "请先选择背景图片文件夹");
            !problem.empty())
            return problem;
    }
    if (std::string problem = FolderProblem(s.outputFolder, s.outputExists, "保存文件夹为空：请填写剪映的导出文件夹");
        !s.subtitles && !problem.empty())
        return problem;
    if (!s.subtitles && !s.moveFolder.empty() && !s.moveExists) return "文件夹不存在：" + s.moveFolder;
    if (s.analysedDraft.empty()) {
        return s.matting ? "请先读取模板数据：点击“检测模板”读取抠图模板草稿【" + s.chosenDraft + "】"
                         : std::string("请先读取模板数据");
    }
    if (s.analysedDraft != s.chosenDraft) {
        return "请先读取模板数据：读取的是草稿【" + s.analysedDraft + "】，现在要用的是【" + s.chosenDraft + "】。" +
               (s.matting ? "请点击“检测模板”" : "请点击“读取数据：”");
    }
    if (s.clips == 0 && s.subtitles)
        return "文件夹里没有视频或音频文件（mp4、mov、mkv、avi、mp3、wav、m4a、aac、flac）";
    if (s.clips == 0) {
        const std::string extension = s.clipExtension.empty() ? ".mp4" : s.clipExtension;
        return "素材文件夹里没有 " + extension + (extension == ".mp4" ? " 视频" : " 文件");
    }
    if (s.matting && s.backgrounds == 0) return "背景图片文件夹里没有图片（.jpg、.png）";
    if (!s.probePresent && s.clipsReadItself == 0) return s.missingProbe;
    return {};
}

}  // namespace plemora
