#include "app/win32/trial_dialog_win32.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "app/win32/dialog_template_win32.h"
#include "app/win32/messages.h"
#include "common/win32/wide.h"

namespace plemora {
namespace {

constexpr std::string_view kTrialHint =
    "红色十字是 Plemora 将要点击的位置。点“继续”：把这一步发给剪映；点“停止”：试运行到此结束，不再点击或按键。";
constexpr int kHintId = 101;

struct Question {
    std::mutex mutex;
    std::condition_variable_any changed;
    HWND dialog = nullptr;
    bool stopped = false;
    bool answered = false;
    bool goOn = false;
    std::wstring label;
    Picture picture;  // its own copy: the worker may be gone before the dialog
};

// A 32-bit top-down DIB's header for the picture.
BITMAPINFO InfoOf(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    return info;
}

// The picture as large as the frame holds it, its proportions kept.
void DrawPicture(const DRAWITEMSTRUCT& item, const Picture& picture) {
    const RECT frame = item.rcItem;
    FillRect(item.hDC, &frame, GetSysColorBrush(COLOR_3DSHADOW));
    if (picture.Empty()) return;
    const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    const double scale = std::min(
        {1.0, static_cast<double>(frameWidth) / picture.width, static_cast<double>(frameHeight) / picture.height});
    const int width = std::max(1, static_cast<int>(picture.width * scale)),
              height = std::max(1, static_cast<int>(picture.height * scale));
    const int left = frame.left + (frameWidth - width) / 2, top = frame.top + (frameHeight - height) / 2;
    const BITMAPINFO info = InfoOf(picture.width, picture.height);
    SetStretchBltMode(item.hDC, HALFTONE);
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    StretchDIBits(item.hDC, left, top, width, height, 0, 0, picture.width, picture.height, picture.pixels.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

INT_PTR CALLBACK TrialProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG: {
            auto& question = *reinterpret_cast<Question*>(lp);
            SetWindowLongPtrW(dialog, DWLP_USER, lp);
            SetDlgItemTextW(dialog, kTrialLabelId, question.label.c_str());
            SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            std::lock_guard lock(question.mutex);
            question.dialog = dialog;
            if (question.stopped) PostMessageW(dialog, kPauseStoppedMessage, 0, 0);
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* question = reinterpret_cast<Question*>(GetWindowLongPtrW(dialog, DWLP_USER));
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (!question || item.CtlID != kTrialPictureId) return FALSE;
            DrawPicture(item, question->picture);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wp) == kTrialGoOn || LOWORD(wp) == kTrialStop) EndDialog(dialog, LOWORD(wp));
            return TRUE;
        case kPauseStoppedMessage:  // a question a stop takes away, as the pause's
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

// On the window's thread: the question, until it is answered or the trial is stopped.
void Ask(const std::shared_ptr<Question>& question, const std::function<void()>& stopBatch) {
    DialogTemplate dialog(kTrialDialogTitle, 420, 300);
    dialog.Item(kStaticClass, kTrialLabelId, L"", SS_LEFT, 10, 8, 400, 12);
    dialog.Item(kStaticClass, kHintId, Wide(kTrialHint), SS_LEFT, 10, 22, 400, 20);
    dialog.Item(kStaticClass, kTrialPictureId, L"", SS_OWNERDRAW, 10, 44, 400, 228);
    dialog.Item(kButtonClass, kTrialGoOn, Wide(kTrialGoOnCaption), BS_DEFPUSHBUTTON | WS_TABSTOP, 300, 279, 50, 15);
    dialog.Item(kButtonClass, kTrialStop, Wide(kTrialStopCaption), BS_PUSHBUTTON | WS_TABSTOP, 360, 279, 50, 15);
    bool show;
    {
        std::lock_guard lock(question->mutex);
        show = !question->stopped;
    }
    const INT_PTR answer = show ? DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), nullptr, TrialProc,
                                                          reinterpret_cast<LPARAM>(question.get()))
                                : 0;
    // Stopped before the answer returns: the clip then ends as stopped, not failed.
    if (answer == kTrialStop) stopBatch();
    {
        std::lock_guard lock(question->mutex);
        question->dialog = nullptr;
        question->answered = true;
        question->goOn = answer == kTrialGoOn;
    }
    question->changed.notify_all();
}

}  // namespace

Picture CaptureScreenArea(const Bounds& area) {
    Picture picture;
    const int width = area.Width(), height = area.Height();
    if (width <= 0 || height <= 0) return picture;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    const BITMAPINFO info = InfoOf(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        const HGDIOBJ before = SelectObject(memory, bitmap);
        const bool copied = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != 0;
        SelectObject(memory, before);
        GdiFlush();
        if (copied) {
            const auto* first = static_cast<const uint32_t*>(bits);
            picture.pixels.assign(first, first + static_cast<size_t>(width) * static_cast<size_t>(height));
            for (uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
            picture.width = width;
            picture.height = height;
        }
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

void PaintLabelText(Picture& picture, const PictureBox& box, std::string_view text) {
    const int left = std::max(0, box.left), top = std::max(0, box.top);
    const int width = std::min(box.left + box.width, picture.width) - left,
              height = std::min(box.top + box.height, picture.height) - top;
    if (picture.Empty() || width <= 0 || height <= 0) return;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    const BITMAPINFO info = InfoOf(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        DeleteDC(memory);
        return;
    }
    auto* pixels = static_cast<uint32_t*>(bits);
    const auto at = [&](int x, int y) -> uint32_t& {
        return picture.pixels[static_cast<size_t>(top + y) * picture.width + left + x];
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = at(x, y);
    const HGDIOBJ before = SelectObject(memory, bitmap);
    HFONT font = CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Microsoft YaHei UI");
    const HGDIOBJ oldFont = SelectObject(memory, font);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(0x20, 0x20, 0x20));
    RECT place{6, 0, width - 4, height};
    const std::wstring wide = Wide(text);
    DrawTextW(memory, wide.c_str(), static_cast<int>(wide.size()), &place,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    GdiFlush();
    SelectObject(memory, oldFont);
    SelectObject(memory, before);
    DeleteObject(font);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) at(x, y) = pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
    DeleteObject(bitmap);
    DeleteDC(memory);
}

bool AskTrialStep(HWND window, const TrialQuestion& asked, std::stop_token stop, std::function<void()> stopBatch) {
    auto question = std::make_shared<Question>();
    question->label = Wide(asked.label);
    if (asked.picture) question->picture = *asked.picture;
    const std::stop_callback closeOnStop(stop, [question] {
        std::lock_guard lock(question->mutex);
        question->stopped = true;
        if (question->dialog) PostMessageW(question->dialog, kPauseStoppedMessage, 0, 0);
    });
    // Posted: the window's thread runs the dialog's own loop between its other messages.
    auto work = std::make_unique<std::function<void()>>(
        [question, stopBatch = std::move(stopBatch)] { Ask(question, stopBatch); });
    if (!PostMessageW(window, kInvokeLaterMessage, 0, reinterpret_cast<LPARAM>(work.get()))) return false;
    work.release();
    std::unique_lock lock(question->mutex);
    question->changed.wait(lock, stop, [&] { return question->answered; });
    return question->answered && question->goOn && !stop.stop_requested();
}

}  // namespace plemora
