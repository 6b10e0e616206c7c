// Windows build: GBK through the system's code page 936 tables, whatever the system code page is.
#include <windows.h>

#include "common/gbk.h"
#include "common/text.h"

namespace plemora {

std::string Utf8ToGbk(std::string_view utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    // A length of zero is an error for the conversion call, so empty text leaves here.
    if (wide.empty()) return {};
    const auto* src = reinterpret_cast<const wchar_t*>(wide.data());
    // The call without an output buffer only measures. Because the input length is explicit, n
    // counts no terminator and the string needs no spare byte.
    const int n = WideCharToMultiByte(936, 0, src, static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(936, 0, src, static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    if (gbk.empty()) return {};
    const int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::u16string wide(n > 0 ? n : 0, u'\0');
    // A failed measurement gives n = 0, which leaves `wide` empty and the result an empty string.
    if (n > 0) {
        MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), reinterpret_cast<wchar_t*>(wide.data()),
                            n);
    }
    return Utf16ToUtf8(wide);
}

}  // namespace plemora
