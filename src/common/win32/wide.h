// UTF-8 <-> the W functions' UTF-16.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "common/text.h"

namespace plemora {

// Copies unit by unit, which loses nothing because wchar_t holds 16 bits on Windows.
inline std::wstring Wide(std::string_view utf8) {
    const std::u16string u16 = Utf8ToUtf16(utf8);
    return std::wstring(u16.begin(), u16.end());
}

// Views the same memory as char16_t, so no intermediate copy is made.
inline std::string Narrow(std::wstring_view wide) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

inline std::string WindowTextOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    // One extra place for the terminator that GetWindowTextW writes; the resize then cuts the
    // string to the count really copied, which may differ from the length asked for.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return Narrow(text);
}

inline std::string ProgramPath() {
    // Room for the longest path Windows supports. The call returns the length without the
    // terminator, or 0 on failure, which leaves an empty path.
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return Narrow(path);
}

// The folder that holds the running program, without a trailing backslash.
inline std::string ProgramFolder() {
    // "C:\app\p.exe" gives "C:\app"; a path without any separator gives an empty folder.
    const std::string path = ProgramPath();
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace plemora
