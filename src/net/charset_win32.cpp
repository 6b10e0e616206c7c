#include <windows.h>

#include "common/text.h"
#include "net/charsets.h"
#include "net/http_rules.h"

namespace plemora {
namespace {

constexpr UINT kUtf8 = 65001, kUtf16Le = 1200, kGb18030 = 54936, kGbk = 936;

}  // namespace

std::optional<std::string> DecodeCharset(std::string_view bytes, std::string_view charset) {
    const NamedCharset* known = FindCharset(charset);
    if (!known) return std::nullopt;
    if (known->codePage == kUtf8) return Utf16ToUtf8(Utf8ToUtf16(bytes));
    // The conversion functions take no UTF-16 code page: the bytes are the units.
    if (known->codePage == kUtf16Le) {
        std::u16string units(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i) {
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                             static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        }
        return Utf16ToUtf8(units);
    }
    // A system without GB18030's tables (Wine has none) reads such a page as GBK, which it extends.
    const UINT codePage = known->codePage == kGb18030 && !IsValidCodePage(kGb18030) ? kGbk : known->codePage;
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return bytes.empty() ? std::optional<std::string>("") : std::nullopt;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace plemora
