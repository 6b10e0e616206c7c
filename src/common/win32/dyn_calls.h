// The system functions loaded at run time, all of them. Plemora runs on Windows 7 SP1, where a program that
// imports a newer function does not start at all; so those are looked up by name, and every caller has a
// fallback for when a pointer is null.
#pragma once
#include <windows.h>

namespace plemora {

// V(name, result, parameters...), per DLL.
// user32, Windows 10 1607 and later.
#define PLEMORA_USER32_CALLS(V)                                                   \
    V(GetDpiForWindow, UINT, HWND)                                                \
    V(AdjustWindowRectExForDpi, BOOL, RECT*, DWORD, BOOL, DWORD, UINT)            \
    V(GetThreadDpiAwarenessContext, DPI_AWARENESS_CONTEXT)                        \
    V(SetThreadDpiAwarenessContext, DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT) \
    V(GetAwarenessFromDpiAwarenessContext, DPI_AWARENESS, DPI_AWARENESS_CONTEXT)
// ntdll, which the program does not link: the true version, which GetVersionEx hides.
#define PLEMORA_NTDLL_CALLS(V) V(RtlGetVersion, LONG, OSVERSIONINFOW*)

#define PLEMORA_DYN_TYPE(name, result, ...) using name##Fn = result(WINAPI*)(__VA_ARGS__);
PLEMORA_USER32_CALLS(PLEMORA_DYN_TYPE)
PLEMORA_NTDLL_CALLS(PLEMORA_DYN_TYPE)
#undef PLEMORA_DYN_TYPE

struct DynCalls {
#define PLEMORA_DYN_POINTER(name, result, ...) name##Fn name = nullptr;
    PLEMORA_USER32_CALLS(PLEMORA_DYN_POINTER)
    PLEMORA_NTDLL_CALLS(PLEMORA_DYN_POINTER)
#undef PLEMORA_DYN_POINTER
};

// Looked up on the first call, once for the process; null where the system has no such function.
const DynCalls& Dyn();

}  // namespace plemora
