// What must hold before a batch's first clip, so that a batch that cannot succeed never starts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plemora {

// The window's values and what the disk says of them, read once as the batch starts.
struct BatchSetup {
    bool matting = false;
    bool subtitles = false;  // recordings into subtitle files: nothing is exported
    std::string materialFolder;
    bool materialExists = false;
    int clips = 0;                 // clips found in the material folder
    std::string clipExtension;     // ".mp4", or the extension of the material to replace
    std::string backgroundFolder;  // matting only
    bool backgroundExists = false;
    int backgrounds = 0;
    std::string outputFolder;  // where the editor exports
    bool outputExists = false;
    std::string outputWriteProblem;  // why a small file could not be made there; empty when it could
    std::string moveFolder;          // where used clips go, when they are to be moved into a folder the box names
    bool moveExists = false;
    std::string moveWriteProblem;
    std::string analysedDraft;  // the draft whose analysis the batch would use; empty when none
    std::string chosenDraft;    // the draft the batch must use; empty when none is chosen
    // Single video over several templates: the page's draft does not count, each template's problems do.
    bool severalTemplates = false;
    std::vector<std::string> templateProblems;
    // ffprobe.exe is needed only when not one clip can be read without it.
    bool probePresent = true;
    int clipsReadItself = 0;
    std::string missingProbe;  // what to say then
    bool editorFound = true;   // the editor shows a window
    // What keeps the variations from being used: their music folder or text table, a template without music.
    std::vector<std::string> variationProblems;
};

inline constexpr std::string_view kNoEditorBeforeStart =
    "未找到剪映窗口：请先启动剪映，并打开它的草稿列表（首页），再开始批量处理";

// Everything to fix, in the order of the batch's page, the editor last; empty when the batch can start. A problem
// with a folder box names the box by its label and page: "保存文件夹（全局设置选项）无法写入：D:\成品（没有写入权限）".
std::vector<std::string> BatchSetupProblems(const BatchSetup& setup);
// One message for all of them: a single problem as it is, several numbered.
std::string BatchSetupMessage(const std::vector<std::string>& problems);

}  // namespace plemora
