// A night's single-video batch, run for real against the model editor (virtual clock), for the browser check of
// the page it ends with: a success, a time-out, an editor that crashes in an export and is started again, an
// export of the wrong length, and a last success. Names with Chinese, blanks, '#' and '%'.
//   night-sample OUTPUT_DIR RUN_DIR
// prints page=, a line per row (row=N STATUS), picture= for every PNG the batch saved, and restart= for each
// restart's line as the log has it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/batch_request_reader.h"
#include "app/settings.h"
#include "batch/batch_runs.h"
#include "common/file_search.h"
#include "common/local_time.h"
#include "drafts/template_commands.h"
#include "fake_main_view.h"
#include "mini_media.h"
#include "model_editor.h"
#include "temp_folder.h"

namespace {

using namespace plemora;

class NoProbe : public ProcessRunner {
public:
    ProcessOutput Run(std::string_view, std::stop_token, std::chrono::milliseconds) override { return {false, ""}; }
};

int Count(const std::vector<std::string>& log, std::string_view line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: night-sample OUTPUT_DIR RUN_DIR\n");
        return 2;
    }
    const std::string output = argv[1], runFolder = argv[2];
    testing::TempFolder drafts, clips;
    const std::string draftFolder = testing::CopyFixtureDraft(drafts, "带货模板");
    testing::FakeMainView view;
    TemplateState state;
    view.AddItem(Control::组合框_草稿箱, "带货模板");
    view.SelectItem(Control::组合框_草稿箱, 0);
    AnalyseTemplate(view, state, drafts.Path(), "带货模板");
    view.SelectItem(Control::组合框_待替换素材, 0);
    view.texts[Control::编辑框_单视频素材文件夹] = clips.Path();
    view.texts[Control::编辑框_单视频成品] = output;
    view.checks[Control::单选框_不处理] = true;
    view.checks[Control::选择框_显示进度] = false;
    for (const char* name : {"1 早安 #1.mp4", "2 探店 100%.mp4", "3 晚安.mp4", "4 开箱.mp4", "5 收尾.mp4"})
        clips.Write(name, testing::MiniMp4(12.5));

    testing::ModelEditor editor{JoinPath(draftFolder, "draft_content.json"), "带货模板", output};
    constexpr std::string_view kExportClick = "click export 540,406";
    bool crashed = false;
    // By the export under way: the 2nd never ends, the 3rd crashes the editor, the 5th (clip 4, the 3rd made
    // again being the 4th) is of the wrong length.
    editor.onSleep = [&] {
        const int made = Count(editor.log, kExportClick);
        if (made == 3 && !crashed && !editor.log.empty() && editor.log.back() == kExportClick) {
            crashed = true;
            editor.Quit(editor.EditorProcess());
        }
        editor.exportNever = made + 1 == 2;
        editor.exportLengthUs = made + 1 == 5 ? 5'000'000 : 0;
    };
    NoProbe runner;
    WaitLimits limits = DefaultSettings().limits;
    limits.exportSeconds = 30;
    BatchEnvironment env{view, editor, runner, state, runFolder, JoinPath(runFolder, "cache"), {}, limits};
    env.read = WindowRequests(view, state, runFolder);
    env.restart = DefaultSettings().restart;
    env.failurePictures = true;
    RunSingleVideoBatch(env);

    std::vector<std::string> pages, pictures, logs;
    FindFiles(output, "批量报告-*.html", pages, {.fullPaths = true});
    if (pages.size() != 1) {
        std::fprintf(stderr, "night-sample: %zu pages\n", pages.size());
        return 1;
    }
    std::printf("page=%s\n", pages[0].c_str());
    for (int row = 0; row < view.RowCount(kSingleVideoList); ++row)
        std::printf("row=%d %s\n", row + 1, view.Cell(kSingleVideoList, row, 4).c_str());
    FindFiles(BatchLogFolder(runFolder), "*.png", pictures, {.fullPaths = true, .subfolders = true});
    for (const std::string& picture : pictures) std::printf("picture=%s\n", picture.c_str());
    FindFiles(BatchLogFolder(runFolder), "*.log", logs, {.fullPaths = true, .subfolders = true});
    for (const std::string& file : logs) {
        const std::string text = testing::ReadBytes(file);
        for (size_t at = text.find("剪映已重新启动（第 "); at != std::string::npos;
             at = text.find("剪映已重新启动（第 ", at + 1)) {
            // The log's own line ("<time> <batch> 剪映已…"), not the row's remark that repeats it after "：".
            if (at == 0 || text[at - 1] != ' ') continue;
            std::printf("restart=%s\n", text.substr(at, text.find("\r\n", at) - at).c_str());
        }
    }
    return 0;
}
