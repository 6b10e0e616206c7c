// The batches: every clip of a folder made into one exported video, or a folder of recordings into subtitle
// files, with the editor driven meanwhile.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "batch/batch_request.h"
#include "batch/probe_tool.h"
#include "media/duration_probe.h"
#include "media/export_check.h"
#include "drafts/template_state.h"
#include "foundation/main_view.h"
#include "ui_driver/desktop.h"
#include "ui_driver/editor_scripts.h"
#include "ui_driver/user_input.h"

namespace plemora {

// How a batch brings back an editor it lost: [批量]'s keys, as the settings give them.
struct RestartLimits {
    std::string program;   // the editor's program; empty: the one whose window the pre-flight found
    int closeSeconds = 0;  // asked to close, the editor is ended after this long
    int startSeconds = 0;  // started again, its draft list must come up within this
    int everyClips = 0;    // a restart between clips after this many; 0: never
};

// The editor as last known good: what a restart ends, and starts again.
struct KnownEditor {
    ProcessId process = 0;
    std::string program;
};

struct StepTrial;

struct BatchEnvironment {
    MainView& view;
    Desktop& desktop;
    ProcessRunner& runner;
    TemplateState& state;
    std::string runFolder;         // holds bin\ffprobe.exe; the default move-to folder goes here
    std::string mattingCacheRoot;  // emptied after each matting clip when asked
    std::stop_token stop;
    WaitLimits limits{};
    ComponentSource component{};             // where ffprobe.exe could be fetched from
    std::function<void()> fetchProbeTool{};  // fetches it; may be empty
    // A batch that cannot start calls this before it says why: its button gives its caption back at once.
    std::function<void()> refused{};
    // Matting: the background pictures are drawn with this seed when it is set (its dry run shows the draws).
    std::optional<uint32_t> backgroundSeed{};
    // A picture of the screen at each failed clip ([批量] 失败截图).
    bool failurePictures = false;
    // What the window asks of the batch (and of its dry run), read on the window's thread.
    RequestReaders read{};
    RestartLimits restart{};
    // Noted by the pre-flight, replaced by each restart.
    KnownEditor editor{};
    // The editor program's version as the pre-flight read it; none when it could not be read.
    std::optional<FileVersion> editorVersion{};
    // How far a product's length may be from its clip's output length ([批量] 成品时长误差秒数).
    int64_t exportToleranceUs = kExportToleranceUs;
    // The user's own mouse and keyboard while the editor is driven: their input pauses the batch. None: nothing
    // pauses it.
    UserInput* userInput = nullptr;
    // Asked once the user's input has paused the batch, and waited for: true to go on, false once it is stopped.
    std::function<bool()> goOnAfterPause{};
    // Set for the step-by-step trial: the first clip only, each input shown and sent only once the user goes on.
    StepTrial* trial = nullptr;
    // The click points recorded on this PC ([坐标]); none recorded: the 2.3.0 points.
    ClickPoints points{};
};

// What the status bar and the log say of a pause, and what the user is asked about.
inline constexpr std::string_view kPausedMessage = "检测到鼠标或键盘操作，批量处理已暂停";

inline constexpr Control kSingleVideoList = Control::超级列表框_单视频;
inline constexpr Control kMattingList = Control::超级列表框抠图;
inline constexpr Control kSubtitleList = Control::超级列表框3;

// Renames leftover exports of the selected draft (of each template of several) and makes sure there is a move-to
// folder.
void PrepareOutputFolders(BatchEnvironment& env, const SingleVideoRequest& request);
void RunSingleVideoBatch(BatchEnvironment& env);
void RunMattingBatch(BatchEnvironment& env);
// The recordings of 编辑框7's folder, each through the analysed template and the editor's speech recognition
// into a subtitle file of the chosen format beside it. Nothing is exported.
void RunSubtitleBatch(BatchEnvironment& env);

// The day's log files of the batches, under the run folder.
std::string BatchLogFolder(std::string_view runFolder);
// Where a report goes that the output folder would not take: data\报告 under the run folder.
std::string BatchReportFolder(std::string_view runFolder);
inline constexpr int kTimeOutsToRestart = 2;  // in a row
inline constexpr int kMostRestarts = 5;        // for trouble; preventive ones are not counted

}  // namespace plemora
