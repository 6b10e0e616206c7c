#include "app/win32/pause_dialog_win32.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/win32/dialog_template_win32.h"
#include "app/win32/messages.h"
#include "common/win32/wide.h"

namespace plemora {
namespace {

constexpr std::string_view kPauseHint =
    "点“继续”：正在做的这个视频从头再做一次，批量处理接着进行。请先放开鼠标和键盘，3 秒后开始。\r\n"
    "点“停止”：批量处理停止，和按“停止”按钮一样。";
constexpr int kMessageId = 100, kHintId = 101;

struct Question {
    std::mutex mutex;
    std::condition_variable_any changed;
    HWND dialog = nullptr;
    bool stopped = false;   // the batch was stopped meanwhile
    bool answered = false;  // the question is gone
    bool goOn = false;
    std::wstring message;
};

INT_PTR CALLBACK QuestionProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG: {
            auto& question = *reinterpret_cast<Question*>(lp);
            SetDlgItemTextW(dialog, kMessageId, question.message.c_str());
            // Seen over the editor, which the user was just at.
            SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            std::lock_guard lock(question.mutex);
            question.dialog = dialog;
            if (question.stopped) PostMessageW(dialog, kPauseStoppedMessage, 0, 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wp) == kPauseGoOn || LOWORD(wp) == kPauseStop) EndDialog(dialog, LOWORD(wp));
            return TRUE;
        case kPauseStoppedMessage:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

// On the window's thread: the question, until it is answered or the batch is stopped.
void Ask(const std::shared_ptr<Question>& question, const std::function<void()>& stopBatch) {
    DialogTemplate dialog(kPauseDialogTitle, 240, 92);
    dialog.Item(kStaticClass, kMessageId, L"", SS_LEFT, 12, 10, 216, 12);
    dialog.Item(kStaticClass, kHintId, Wide(kPauseHint), SS_LEFT, 12, 26, 216, 40);
    dialog.Item(kButtonClass, kPauseGoOn, Wide(kPauseGoOnCaption), BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 70, 50, 15);
    dialog.Item(kButtonClass, kPauseStop, Wide(kPauseStopCaption), BS_PUSHBUTTON | WS_TABSTOP, 178, 70, 50, 15);
    bool show;
    {
        std::lock_guard lock(question->mutex);
        show = !question->stopped;
    }
    const INT_PTR answer = show ? DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), nullptr,
                                                          QuestionProc, reinterpret_cast<LPARAM>(question.get()))
                                : 0;
    // Stopped before the answer is given: the batch then ends its clip as stopped, not failed.
    if (answer == kPauseStop) stopBatch();
    {
        std::lock_guard lock(question->mutex);
        question->dialog = nullptr;
        question->answered = true;
        question->goOn = answer == kPauseGoOn;
    }
    question->changed.notify_all();
}

}  // namespace

bool AskAfterPause(HWND window, std::string_view message, std::stop_token stop, std::function<void()> stopBatch) {
    auto question = std::make_shared<Question>();
    question->message = Wide(message);
    const std::stop_callback closeOnStop(stop, [question] {
        std::lock_guard lock(question->mutex);
        question->stopped = true;
        if (question->dialog) PostMessageW(question->dialog, kPauseStoppedMessage, 0, 0);
    });
    // Posted: the window's thread runs the dialog's own loop between its other messages, never inside a call a
    // worker waits for.
    auto work = std::make_unique<std::function<void()>>([question, stopBatch = std::move(stopBatch)] {
        Ask(question, stopBatch);
    });
    if (!PostMessageW(window, kInvokeLaterMessage, 0, reinterpret_cast<LPARAM>(work.get()))) return false;
    work.release();
    std::unique_lock lock(question->mutex);
    question->changed.wait(lock, stop, [&] { return question->answered; });
    return question->answered && question->goOn && !stop.stop_requested();
}

}  // namespace plemora
