/*
 * Asks the system for a code's message, trims its end, and falls back to the code in hexadecimal
 * when no text is left.
 */
#include "common/win32/system_error.h"

#include <cstdio>

#include "common/win32/wide.h"

namespace plemora {

std::string SystemErrorText(DWORD code) {
    wchar_t buffer[512] = {};
    // Without IGNORE_INSERTS, messages with placeholders such as %1 would expect arguments that
    // are not passed here. A failure returns length 0.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    std::wstring_view text(buffer, length);
    while (!text.empty() &&
           (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.')) {
        text.remove_suffix(1);
    }
    if (!text.empty()) return Narrow(text);
    char hex[16];
    // Code 5 would read 0x00000005.
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    return "错误 " + std::string(hex);
}

}  // namespace plemora
