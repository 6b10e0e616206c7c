// What the window's commands start: each reads what it needs on this thread, then works on a worker so that
// the window never waits on a file, the editor or the network.
#include "app/win32/main_window_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <optional>

#include "app/batch_request_reader.h"
#include "app/first_tick.h"
#include "app/links.h"
#include "app/settings.h"
#include "app/template_picker.h"
#include "app/win32/calibration_dialog_win32.h"
#include "app/win32/folder_boxes_win32.h"
#include "app/win32/pause_dialog_win32.h"
#include "app/win32/template_dialog_win32.h"
#include "app/win32/trial_dialog_win32.h"
#include "app/win32/variation_dialog_win32.h"
#include "batch/batch_runs.h"
#include "media/duration_probe.h"
#include "preview/preview_runs.h"
#include "batch/probe_tool.h"
#include "common/win32/wide.h"
#include "drafts/matting_commands.h"
#include "drafts/subtitle_commands.h"
#include "drafts/template_analysis.h"
#include "drafts/template_commands.h"
#include "editor_env/draft_commands.h"
#include "editor_env/draft_list.h"
#include "editor_env/editor_paths.h"
#include "editor_env/housekeeping.h"
#include "foundation/dpi.h"
#include "net/feedback_win32.h"
#include "net/load_url.h"
#include "net/version_notice.h"
#include "ui_driver/editor_scripts.h"
#include "ui_driver/user_input.h"

namespace plemora {
namespace {

void OpenWithShell(const std::string& target) {
    // A folder or page that cannot be opened is not worth a message.
    ShellExecuteW(nullptr, L"open", Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

EditorPaths MainWindow::EditorFolders() {
    EditorPaths paths = CurrentEditorPaths();
    ReportEditorPathProblem(*view_, paths);
    return paths;
}

// The draft lists are filled as the window opens, and the template of the last close chosen and read again.
// After the kept templates went back: it is their own content that is read.
void MainWindow::ChooseDraftsAtStart(const Settings& settings) {
    const std::string draftRoot = CurrentEditorPaths().draftRoot;
    const KeptTemplate kept = settings.keptTemplate;
    const std::string report = ReportFile("模板分析.txt");
    TemplateChoice several = settings.templates;
    const bool analyseSeveral = several.Several();
    if (analyseSeveral) template_.SetChoice(std::move(several));
    ShowTemplateChoice();
    StartWorker([this, draftRoot, kept, report, analyseSeveral](std::stop_token) {
        ChooseKeptTemplate(*view_, template_, draftRoot, kept, report);
        // After the page's own template: its line gives way to a line per template the batch will take.
        if (analyseSeveral) AnalyseChosenTemplates(*view_, template_, draftRoot, report);
        ListSubtitleDrafts(*view_, draftRoot);
        draftsChosen_ = true;
    });
}

// A batch reads the templates as it rewrites them, and the page's choice at every clip: no choice is made meanwhile.
constexpr std::string_view kBatchRunsNoChoice = "批量处理进行中，请先停止，再设置多个模板";

void MainWindow::ChooseTemplates() {
    if (toggles_->AnyRunning()) return view_->ShowMessage(kBatchRunsNoChoice);
    if (templateDialogPending_) return;  // the list is being filled for a click before this one
    if (view_->ItemCount(Control::组合框_草稿箱) > 0) return OpenTemplateDialog();
    const std::string draftRoot = EditorFolders().draftRoot;
    HWND window = hwnd_;
    templateDialogPending_ = true;
    const WorkerHandle worker = StartWorker([this, draftRoot, window](std::stop_token) {
        // Posted either way: the window's thread clears the pending click, and opens the dialog when it may.
        PostMessageW(window, kOpenTemplateDialogMessage, EnsureDraftList(*view_, draftRoot, false) ? 1 : 0, 0);
    });
    if (!worker) templateDialogPending_ = false;
}

void MainWindow::OpenCalibrationDialog() {
    // A batch's own clicks would land among the user's, and it reads the points as it starts.
    if (toggles_->AnyRunning()) return view_->ShowMessage("批量处理进行中，请先停止，再校准点击位置");
    CalibrationDialogInput input{SettingsPath(), layoutDpi_};
    if (options_.messageSink)
        input.tell = [this](std::string_view text) { options_.messageSink(text, kDefaultMessageTitle); };
    RunCalibrationDialog(hwnd_, input);
}

void MainWindow::OpenTemplateDialog() {
    // Two quick clicks on an empty list post twice: the second would open a dialog inside the first one's loop.
    if (templateDialogOpen_) return;
    TemplateDialogInput input;
    HWND drafts = Hwnd(Control::组合框_草稿箱);
    const int count = static_cast<int>(SendMessageW(drafts, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(drafts, CB_GETLBTEXTLEN, i, 0);
        std::wstring text(static_cast<size_t>(std::max<LRESULT>(0, length)) + 1, L'\0');
        SendMessageW(drafts, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        input.drafts.push_back(Narrow(text.c_str()));
    }
    if (input.drafts.empty()) return;  // emptied meanwhile by a 刷新
    input.current = *template_.Choice();
    input.page = {view_->Text(Control::组合框_草稿箱), view_->Text(Control::组合框_待替换素材),
                  std::max(0, view_->SelectedIndex(Control::组合框_待替换素材))};
    input.draftRoot = CurrentEditorPaths().draftRoot;
    input.dpi = layoutDpi_;
    if (options_.messageSink)
        input.tell = [this](std::string_view text) { options_.messageSink(text, kDefaultMessageTitle); };
    templateDialogOpen_ = true;
    const std::optional<TemplateChoice> chosen = RunTemplateDialog(hwnd_, input);
    templateDialogOpen_ = false;
    if (!chosen || !hwnd_) return;
    // The hotkey may have started a batch while the dialog was open.
    if (toggles_->AnyRunning()) return view_->ShowMessage(std::string(kBatchRunsNoChoice) + "（这次的选择没有保存）");
    const std::string draftRoot = input.draftRoot;
    const std::string report = ReportFile("模板分析.txt");
    if (chosen->Several()) {
        template_.SetChoice(*chosen);
        SaveSeveralTemplates();
        ShowTemplateChoice();
        StartWorker([this, draftRoot, report](std::stop_token) {
            AnalyseChosenTemplates(*view_, template_, draftRoot, report);
        });
        return;
    }
    // One template or none: the page's own, as it always worked.
    template_.SetChoice({});
    SaveSeveralTemplates();
    ShowTemplateChoice();
    if (chosen->templates.empty()) return;
    const ChosenTemplate& one = chosen->templates.front();
    const KeptTemplate kept{one.draft, one.material, one.materialIndex};
    StartWorker([this, draftRoot, kept, report](std::stop_token) {
        ChooseKeptTemplate(*view_, template_, draftRoot, kept, report);
    });
}

void MainWindow::ChooseVariations() {
    if (variationDialogOpen_) return;
    VariationDialogInput input{*template_.Variations(), layoutDpi_};
    if (options_.messageSink)
        input.tell = [this](std::string_view text) { options_.messageSink(text, kDefaultMessageTitle); };
    variationDialogOpen_ = true;
    const std::optional<VariationChoices> chosen = RunVariationDialog(hwnd_, input);
    variationDialogOpen_ = false;
    if (!chosen || !hwnd_) return;
    // A batch under way keeps what it started with; the next one takes the new choice.
    template_.SetVariations(*chosen);
    SaveVariations(SettingsPath(), *chosen);
    ShowVariations();
}

void MainWindow::ShowVariations() {
    SetWindowTextW(Hwnd(Control::标签_变化), Wide(VariationsLine(*template_.Variations())).c_str());
}

void MainWindow::SaveSeveralTemplates() { plemora::SaveTemplateChoice(SettingsPath(), *template_.Choice()); }

void MainWindow::ShowTemplateChoice() {
    const std::string line = SeveralTemplatesLine(*template_.Choice());
    SetWindowTextW(Hwnd(Control::标签_多个模板), Wide(line).c_str());
    ShowOnPage(controls_, Control::标签_多个模板, !line.empty());
    ShowOnPage(controls_, Control::组合框_草稿箱, line.empty());
}

void MainWindow::StartProbeToolCheck(bool clicked) {
    const ComponentSource source = LoadSettings(SettingsPath()).component;
    StartWorker([this, source, clicked](std::stop_token) {
        EnsureProbeTool(*view_, options_.runFolder, source,
                        options_.downloader ? *options_.downloader : SystemDownloader(), LogBoxAdvice(*view_), clicked);
    });
}

RefusingRoutine MainWindow::BatchRoutineOf(Batch batch, bool trial) {
    return [this, batch, trial](MainView& view, std::stop_token stop, const std::function<void()>& refused) {
        // The scripts' points are those of a 96-DPI display: on a scaled one the system maps them.
        SeeWindowsAtDesignDpi();
        const Settings settings = LoadSettings(SettingsPath());
        BatchEnvironment env{view,
                             SystemDesktop(),
                             SystemProcessRunner(),
                             template_,
                             options_.runFolder,
                             CurrentEditorPaths().mattingCacheRoot,
                             stop,
                             settings.limits,
                             settings.component,
                             [this] { StartProbeToolCheck(); }};
        env.backgroundSeed = settings.backgroundSeed;
        env.restart = settings.restart;
        env.failurePictures = settings.failurePictures;
        env.exportToleranceUs = settings.exportToleranceUs;
        env.points = settings.points;
        env.refused = refused;
        env.read = WindowRequests(view, template_, options_.runFolder);
        // The user's own input pauses the batch, and the user is asked whether it goes on. Not a trial: the user
        // answers every step of it with the mouse.
        std::optional<UserInputHook> userInput;
        if (!trial) env.userInput = &userInput.emplace();
        env.goOnAfterPause = [this, stop] {
            return AskAfterPause(hwnd_, kPausedMessage, stop, [this] { toggles_->StopRunning(); });
        };
        StepTrial steps;
        if (trial) {
            steps = TrialOnTheWindow(stop);
            env.trial = &steps;
        }
        if (batch == Batch::Matting) {
            RunMattingBatch(env);
        } else if (batch == Batch::Subtitles) {
            RunSubtitleBatch(env);
        } else {
            RunSingleVideoBatch(env);
        }
    };
}

StepTrial MainWindow::TrialOnTheWindow(std::stop_token stop) {
    StepTrial trial;
    trial.capture = CaptureScreenArea;
    trial.paint = PaintLabelText;
    trial.ask = [this, stop](const TrialQuestion& question) {
        return AskTrialStep(hwnd_, question, stop, [this] { toggles_->StopRunning(); });
    };
    // Said also once stopped: the run's own view says nothing then.
    trial.tell = [this](std::string_view summary) { view_->ShowMessage(summary); };
    return trial;
}

void MainWindow::StartPreview(bool matting) {
    const Control button = matting ? Control::按钮_预演抠图 : Control::按钮_预演;
    const Settings settings = LoadSettings(SettingsPath());
    view_->SetEnabled(button, false);
    const WorkerHandle worker = StartWorker([this, matting, button, settings](std::stop_token stop) {
        // The button comes back however the run ends.
        struct Enable {
            MainView& view;
            Control button;
            ~Enable() { view.SetEnabled(button, true); }
        } enable{*view_, button};
        // The limits as the batch has them, though a dry run sends the editor nothing to wait for.
        BatchEnvironment env{*view_, SystemDesktop(), SystemProcessRunner(), template_, options_.runFolder, {}, stop,
                             settings.limits, settings.component};
        env.backgroundSeed = settings.backgroundSeed;
        env.exportToleranceUs = settings.exportToleranceUs;
        env.read = WindowRequests(*view_, template_, options_.runFolder);
        const OpenPage open = [this](const std::string& page) {
            if (options_.openPage) return options_.openPage(page);
            view_->Invoke([&page] { OpenWithShell(page); });
        };
        if (matting) {
            RunMattingPreview(env, open);
        } else {
            RunSingleVideoPreview(env, open);
        }
    });
    if (!worker) view_->SetEnabled(button, true);
}

void MainWindow::StartVersionNotice() {
    const std::string host = LoadSettings(SettingsPath()).updateHost;
    StartWorker([this, host](std::stop_token stop) { ShowVersionNotice(*view_, host, LoadJsonUrl, stop); });
}

void MainWindow::StartFeedback() {
    const FeedbackService service = LoadSettings(SettingsPath()).feedback;
    const FeedbackWords words{view_->Text(Control::编辑框_建议), view_->Text(Control::编辑框_联系方式)};
    StartWorker([this, service, words](std::stop_token) {
        SubmitFeedback(*view_, service, options_.feedbackSender ? *options_.feedbackSender : SystemFeedbackSender(),
                       words, ProgramPath(), SystemName());
    });
}

void MainWindow::PickFolderFor(Control button) {
    for (const FolderPickerEntry& picker : kFolderPickers) {
        if (picker.button != button) continue;
        HWND box = Hwnd(picker.box);
        if (const auto chosen = PickFolder(hwnd_, WindowTextOf(box))) SetWindowTextW(box, Wide(*chosen).c_str());
    }
}

void MainWindow::Run(Command command) {
    switch (command) {
        case Command::None:
        case Command::PickFolder:  // needs its button: see OnCommand
            return;
        case Command::RefreshDrafts: {
            // A draft box of thousands of drafts is read on a worker; the window fills its list in one go.
            const std::string draftRoot = EditorFolders().draftRoot;
            StartWorker([this, draftRoot](std::stop_token) { ListDrafts(*view_, draftRoot); });
            return;
        }
        case Command::AnalyseTemplate: {
            const std::string draftRoot = EditorFolders().draftRoot;
            const DraftBox box{view_->ItemCount(Control::组合框_草稿箱) > 0, view_->Text(Control::组合框_草稿箱)};
            StartWorker([this, draftRoot, box](std::stop_token) {
                ReadTemplateData(*view_, template_, draftRoot, ReportFile("模板分析.txt"), box);
            });
            return;
        }
        case Command::ChooseTemplates:
            return ChooseTemplates();
        case Command::ChooseVariations:
            return ChooseVariations();
        case Command::ChooseMaterial:
            return ShowMaterialChoice(*view_, template_, view_->Text(Control::组合框_待替换素材),
                                      view_->Text(Control::编辑框_单视频素材文件夹));
        case Command::ToggleSingleVideoBatch:
            return toggles_->Toggle(Batch::SingleVideo);
        case Command::ToggleMattingBatch:
            return toggles_->Toggle(Batch::Matting);
        case Command::PreviewSingleVideo:
            return StartPreview(false);
        case Command::PreviewMatting:
            return StartPreview(true);
        case Command::TrialSingleVideo:
            return toggles_->StartInstead(Batch::SingleVideo, BatchRoutineOf(Batch::SingleVideo, true));
        case Command::TrialMatting:
            return toggles_->StartInstead(Batch::Matting, BatchRoutineOf(Batch::Matting, true));
        case Command::ToggleSubtitleBatch:
            return toggles_->Toggle(Batch::Subtitles);
        case Command::CheckMattingTemplate:
            // Reading the template is file work: never on this thread.
            StartWorker([this](std::stop_token) {
                CheckAndTidyMattingTemplate(*view_, template_, CurrentEditorPaths().draftRoot,
                                            ReportFile("抠图模板分析.txt"));
            });
            return;
        case Command::ExtractSubtitles: {
            // Read as it is pressed: a click on another button while the folders are listed does not change this run.
            const std::string chosen = view_->Text(Control::组合框_字幕草稿);
            const SubtitleFormat format = SelectedSubtitleFormat(*view_);
            StartWorker([this, chosen, format](std::stop_token) {
                ExtractAllSubtitles(*view_, CurrentEditorPaths().draftRoot, chosen, format);
            });
            return;
        }
        case Command::ClearDraftBox: {
            const std::string draftRoot = EditorFolders().draftRoot;
            StartWorker([this, draftRoot](std::stop_token) { ClearDraftBox(*view_, draftRoot); });
            return;
        }
        case Command::CleanCache: {
            const std::string cache = EditorFolders().mattingCacheRoot;
            StartWorker([this, cache](std::stop_token) { CleanMattingCacheByHand(*view_, cache); });
            return;
        }
        case Command::SaveSettings:
            SaveSettings(*view_, *template_.Choice(), SettingsPath());
            return view_->ShowMessage("设置保存成功");
        case Command::Close:
            if (MayClose()) DestroyWindow(hwnd_);
            return;
        case Command::DownloadComponent:
            return StartProbeToolCheck(true);
        case Command::ShowEditorDownload:
            return view_->ReplaceLog("2.3.0版本剪映下载地址：" + EditorDownloadAddress());
        case Command::OpenCacheFolder:
            if (!cacheFolder_.empty()) OpenWithShell(cacheFolder_);
            return;
        case Command::SubmitFeedback:
            return StartFeedback();
        case Command::CalibrateClicks:
            return OpenCalibrationDialog();
        case Command::OpenVideoTutorial:
            return OpenWithShell(VideoTutorialAddress());
        case Command::OpenTextTutorial:
            return OpenWithShell(TextTutorialTarget(options_.runFolder));
    }
}

}  // namespace plemora
