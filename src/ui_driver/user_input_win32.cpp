/*
 * Listens with low-level mouse and keyboard hooks on a thread of its own and turns each event into
 * a HeardInput for the latch, which decides whether it counts. The hook calls carry no object, so
 * the thread finds its latch through thread-local pointers, set before the hooks. The constructor
 * waits until the hooks are set or refused; the destructor posts a quit message that ends the
 * message loop, and joins. The public calls go to the latch from the callers' threads.
 */
#include <windows.h>

#include <future>
#include <thread>

#include "common/win32/dyn_calls.h"
#include "ui_driver/user_input.h"

namespace plemora {
namespace {

// The hooks are called on the thread that set them: each such thread hears for its own latch.
thread_local UserInputLatch* tHeard = nullptr;
thread_local const std::function<void(const HeardInput&)>* tAlso = nullptr;

void Tell(const HeardInput& heard) {
    tHeard->Heard(heard);
    // The latch has judged the event before the extra listener hears it; without a listener the
    // function is empty and skipped.
    if (tAlso && *tAlso) (*tAlso)(heard);
}

// Pixels, as the hooks report them, whatever the asking thread's DPI awareness (the batch's sees 96-DPI points).
// Asked as a thread aware of the pixels: Wine's GetPhysicalCursorPos answers in the thread's points.
Point PhysicalPointer() {
    POINT p{};
    if (const auto set = Dyn().SetThreadDpiAwarenessContext) {
        const DPI_AWARENESS_CONTEXT before = set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
        GetCursorPos(&p);
        // The thread gets its own awareness back; null means the switch failed and there is
        // nothing to restore.
        if (before) set(before);
    } else if (!GetPhysicalCursorPos(&p)) {
        GetCursorPos(&p);
    }
    return {p.x, p.y};
}

LRESULT CALLBACK MouseHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && tHeard) {
        const auto& event = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lp);
        HeardInput heard{HeardInput::Kind::Press, (event.flags & LLMHF_INJECTED) != 0, {event.pt.x, event.pt.y}};
        switch (wp) {
            case WM_MOUSEMOVE:
                heard.kind = HeardInput::Kind::Move;
                break;
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_MBUTTONUP:
            case WM_XBUTTONUP:
                heard.kind = HeardInput::Kind::Release;
                break;
            case WM_MOUSEWHEEL:
            case WM_MOUSEHWHEEL:
                heard.kind = HeardInput::Kind::Wheel;
                break;
            case WM_LBUTTONDOWN:
                heard.button = 1;
                break;
            case WM_RBUTTONDOWN:
                heard.button = 2;
                break;
            default:
                // The middle and X buttons end here; the kind is still the Press set above.
                heard.button = 3;
                break;
        }
        Tell(heard);
    }
    // Passed on in either case: the hook only listens and swallows nothing.
    return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && tHeard) {
        const auto& event = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
        // With Alt held, keys come as WM_SYSKEYUP and its down twin, so both pairs are read.
        const bool up = wp == WM_KEYUP || wp == WM_SYSKEYUP;
        Tell({up ? HeardInput::Kind::Release : HeardInput::Kind::Press, (event.flags & LLKHF_INJECTED) != 0, {}, 0,
              static_cast<int>(event.vkCode)});
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

struct UserInputHook::Thread {
    UserInputLatch latch{PhysicalPointer};
    std::thread thread;
    DWORD id = 0;
    bool listening = false;
    std::promise<void> ready;  // the hooks are set, or refused
    std::function<void(const HeardInput&)> also;
};

UserInputHook::UserInputHook() : UserInputHook(nullptr) {}

UserInputHook::UserInputHook(std::function<void(const HeardInput&)> also) : thread_(std::make_unique<Thread>()) {
    Thread& t = *thread_;
    t.also = std::move(also);
    std::future<void> started = t.ready.get_future();
    try {
        t.thread = std::thread([&t] {
            MSG msg;
            PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the queue, for the quit message
            tHeard = &t.latch;
            tAlso = &t.also;
            const HINSTANCE module = GetModuleHandleW(nullptr);
            HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, module, 0);
            HHOOK keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, module, 0);
            // Written before set_value, so the constructor's wait makes id and listening readable
            // on other threads without a lock. With one hook refused, listening is false yet the
            // other still feeds the latch.
            t.id = GetCurrentThreadId();
            t.listening = mouse && keyboard;
            t.ready.set_value();
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
            if (mouse) UnhookWindowsHookEx(mouse);
            if (keyboard) UnhookWindowsHookEx(keyboard);
            tHeard = nullptr;
            tAlso = nullptr;
        });
    } catch (const std::system_error&) {
        // Returning here also skips the wait below, which would never end, as nobody sets the
        // promise.
        return;  // no thread: nothing is heard
    }
    started.wait();
}

UserInputHook::~UserInputHook() {
    if (!thread_->thread.joinable()) return;
    // Reaches the loop because the queue was made before the constructor returned; GetMessageW
    // then yields 0.
    PostThreadMessageW(thread_->id, WM_QUIT, 0, 0);
    thread_->thread.join();
}

bool UserInputHook::Listening() const { return thread_->listening; }
bool UserInputHook::Seen() { return thread_->latch.Seen(); }
void UserInputHook::Forget() { thread_->latch.Forget(); }
void UserInputHook::PointerMoving() { thread_->latch.PointerMoving(); }
void UserInputHook::PointerPlaced() { thread_->latch.PointerPlaced(); }

}  // namespace plemora
