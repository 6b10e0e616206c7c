// The main window: creation, the control table's controls, commands, timers, closing.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/batch_toggle.h"
#include "app/win32/controls_win32.h"
#include "app/win32/main_view_win32.h"
#include "app/win32/messages.h"
#include "app/win32/window_base.h"
#include "batch/probe_tool.h"
#include "batch/step_trial.h"
#include "common/program_info.h"
#include "drafts/template_state.h"
#include "editor_env/editor_paths.h"
#include "net/feedback.h"

namespace plemora {

struct Settings;

struct MainWindowOptions {
    std::string runFolder;             // holds data\setsoft.ini and bin\ffprobe.exe
    HWND splash = nullptr;             // closed 200 ms after creation
    bool endProcessOnClose = true;     // tests keep their process
    MessageSink messageSink;           // tests: receive messages instead of message boxes
    QuestionSink questionSink;         // tests: answer the OK/Cancel questions
    Downloader* downloader = nullptr;  // tests: a stand-in for the network
    const FeedbackSender* feedbackSender = nullptr;
    BatchRoutine singleVideoBatch;
    BatchRoutine mattingBatch;
    // tests: receives the dry run's page instead of the default browser
    std::function<void(const std::string&)> openPage;
};

std::string MainWindowCaption();

class MainWindow : public WindowBase<MainWindow> {
public:
    static std::unique_ptr<MainWindow> Create(HINSTANCE instance, MainWindowOptions options);
    ~MainWindow();

    HWND Handle() const { return hwnd_; }
    HWND Hwnd(Control control) const { return controls_[control]; }
    MainView& View() { return *view_; }
    // The notification-area icon while a batch runs.
    const TrayIcon& Tray() const { return view_->Tray(); }
    BatchToggles& Toggles() { return *toggles_; }
    int HotkeyId() const { return hotkeyId_; }
    // The DPI the controls are laid out at: the monitor's, or less where the window would not fit.
    UINT LayoutDpi() const { return layoutDpi_; }
    TemplateState& Template() { return template_; }
    // The draft lists were filled at start and the kept template chosen again (or found gone).
    bool DraftsChosenAtStart() const { return draftsChosen_; }
    std::string SettingsPath() const;
    // A report file of the day-log folder, the folder made when missing.
    std::string ReportFile(std::string_view name) const;

private:
    // Only Create makes a window: the window procedure must find it before CreateWindow returns.
    struct Key {};

public:
    MainWindow(Key, MainWindowOptions options) : options_(std::move(options)) {}

private:
    friend WindowBase<MainWindow>;
    static LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self);
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void OnCreate();
    // Sized for the largest DPI up to `monitorDpi` that fits the monitor's work area, and placed inside it;
    // `suggested` is where the system wants the window after a DPI change. Returns that DPI.
    UINT FitToMonitor(UINT monitorDpi, const RECT* suggested);
    void OnDpiChanged(UINT monitorDpi, const RECT& suggested);
    void SetStatusParts();
    void OnCommand(int id, int code);
    // A "…": the folder picker for the box beside it, opened at the box's folder.
    void PickFolderFor(Control button);
    void OnNotify(const NMHDR& header);
    void OnTimer(UINT_PTR id);
    // Asks first while a batch runs; true when the window may close.
    bool MayClose();
    void OnClosing();
    void Run(Command command);
    // The editor's folders for something the user asked for; when they cannot be known the log box says why.
    EditorPaths EditorFolders();
    void StopStartupTimer();
    // The notification-area icon was clicked: its menu.
    void OnTrayMenu();
    void ChooseDraftsAtStart(const Settings& settings);
    void StartProbeToolCheck(bool clicked = false);  // clicked: a message box answers
    void StartVersionNotice();
    // trial: the step-by-step trial of the batch, its first clip only.
    RefusingRoutine BatchRoutineOf(Batch batch, bool trial = false);
    // The trial's pictures and questions, on this window.
    StepTrial TrialOnTheWindow(std::stop_token stop);
    void StartFeedback();
    // 预演: the dry run of the page's batch on a worker, its button greyed meanwhile.
    void StartPreview(bool matting);
    // 多个模板…: the draft list is filled first when it is empty, on a worker; then the dialog opens.
    void ChooseTemplates();
    void OpenCalibrationDialog();
    void ChooseVariations();
    void ShowVariations();
    void OpenTemplateDialog();
    // Section [多个模板], as the state holds it.
    void SaveSeveralTemplates();
    // Where the page shows its template: the draft box, or while several are chosen the line that names them.
    void ShowTemplateChoice();

    MainWindowOptions options_;
    ControlSet controls_;
    std::unique_ptr<Win32MainView> view_;
    std::unique_ptr<BatchToggles> toggles_;
    TemplateState template_;   // TemplateInfo and its companions, for the whole run
    std::string cacheFolder_;  // the cache label's tag
    int hotkeyId_ = 0;
    UINT layoutDpi_ = 96;
    bool closed_ = false;
    bool templateDialogOpen_ = false;
    bool variationDialogOpen_ = false;
    bool templateDialogPending_ = false;  // the draft list is being filled for the dialog
    bool closeEditorWindows_ = false;  // closing was confirmed in the middle of a batch
    std::atomic<bool> draftsChosen_{false};
    static constexpr int kCloseEditorSeconds = 10;
};

}  // namespace plemora
