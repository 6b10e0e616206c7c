// The user's input told apart from the program's own by the system's low-level hooks: what the program sends
// (SendInput and its kin, SetCursorPos) is its own; what the X server gives, as a hand on a real mouse and
// keyboard does (here xdotool's), is the user's.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/win32/dyn_calls.h"
#include "ui_driver/user_input.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::PumpUntil;
using testing::XServerInput;

bool PointerAt(int x, int y) {
    POINT now{};
    return GetCursorPos(&now) && now.x == x && now.y == y;
}

TEST(UserInputHook, HearsTheUserNotTheProgram) {
    UserInputHook hook;
    ASSERT_TRUE(hook.Listening());
    // A corner where a click does nothing.
    SetCursorPos(1580, 20);
    ASSERT_TRUE(PumpUntil([] { return PointerAt(1580, 20); }));
    hook.Forget();
    mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    keybd_event(VK_SHIFT, 0, 0, 0);
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    SetCursorPos(1560, 30);
    ASSERT_TRUE(PumpUntil([] { return PointerAt(1560, 30); }));
    hook.PointerPlaced();
    // A hand resting on the mouse. The hooks hear in order, each event before the pointer moves: once it is
    // there, they have heard all of the above.
    ASSERT_TRUE(XServerInput(L"mousemove_relative -- 2 1"));
    ASSERT_TRUE(PumpUntil([] { return PointerAt(1562, 31); }));
    EXPECT_FALSE(hook.Seen());

    struct Case {
        const char* name;
        const wchar_t* input;
    } cases[] = {
        {"a click", L"click 1"},
        {"a key", L"key shift"},
        {"a move across the screen", L"mousemove 400 300"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        hook.Forget();
        ASSERT_FALSE(hook.Seen());
        ASSERT_TRUE(XServerInput(k.input));
        EXPECT_TRUE(PumpUntil([&] { return hook.Seen(); }));
    }
}

// Run only by the test entry that sets the display to 150 % (LogPixels 144) for the whole program. The batch's
// thread sees the screen at 96 DPI while the hooks tell of pixels: a hand resting on the mouse where the pointer
// rests, or where that thread put it, is still no input of the user's.
TEST(ScaledDisplayHooks, APointerAt96DpiRestsWhereTheHooksSeeIt) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, 144);
    const auto set = Dyn().SetThreadDpiAwarenessContext;
    ASSERT_NE(set, nullptr);
    // In pixels, whatever this thread sees.
    const auto inPixels = [&](int x, int y) {
        const DPI_AWARENESS_CONTEXT before = set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
        const bool there = PointerAt(x, y);
        set(before);
        return there;
    };
    UserInputHook hook;
    ASSERT_TRUE(hook.Listening());
    const DPI_AWARENESS_CONTEXT before = set(DPI_AWARENESS_CONTEXT_UNAWARE);
    SetCursorPos(400, 300);
    ASSERT_TRUE(PumpUntil([&] { return inPixels(600, 450); }));
    hook.Forget();
    ASSERT_TRUE(XServerInput(L"mousemove_relative -- 2 1"));
    ASSERT_TRUE(PumpUntil([&] { return inPixels(602, 451); }));
    EXPECT_FALSE(hook.Seen());
    hook.PointerMoving();
    SetCursorPos(500, 350);
    ASSERT_TRUE(PumpUntil([&] { return inPixels(750, 525); }));
    hook.PointerPlaced();
    ASSERT_TRUE(XServerInput(L"mousemove_relative -- 1 2"));
    ASSERT_TRUE(PumpUntil([&] { return inPixels(751, 527); }));
    EXPECT_FALSE(hook.Seen());
    ASSERT_TRUE(XServerInput(L"mousemove_relative -- 30 0"));
    EXPECT_TRUE(PumpUntil([&] { return hook.Seen(); }));
    set(before);
}

}  // namespace
}  // namespace plemora
