// The splash window shown while the program starts.
#pragma once
#include <windows.h>

namespace plemora {

inline constexpr wchar_t kSplashCaption[] = L"正在帮您加载，请稍后";

// Shown without modality; nullptr when it could not be made.
HWND ShowSplashWindow(HINSTANCE instance);

}  // namespace plemora
