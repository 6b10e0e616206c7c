// The program's timer ids, per window, in one place so that no two of a window meet.
#pragma once
#include <windows.h>

namespace plemora {

// The main window's.
inline constexpr UINT_PTR kFirstTickTimer = 1;  // 时钟1: the first tick after the window shows
inline constexpr UINT_PTR kSplashTimer = 2;     // closes the splash window
inline constexpr UINT_PTR kBalloonTimer = 3;    // hides the balloon tip

// The splash window's.
inline constexpr UINT_PTR kSayingTimer = 2;  // 时钟2: the next saying

}  // namespace plemora
