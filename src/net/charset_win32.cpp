#include <windows.h>

#include <cctype>

#include "common/text.h"
#include "net/http_rules.h"

namespace plemora {
namespace {

struct Named {
    std::string_view name;
    UINT codePage;
};

// The charsets web pages declare, by the names browsers accept.
constexpr Named kCharsets[] = {
    {"utf-8", 65001},     {"utf8", 65001},       {"gb2312", 936},       {"gbk", 936},          {"gb18030", 54936},
    {"big5", 950},        {"shift_jis", 932},    {"shift-jis", 932},    {"sjis", 932},         {"euc-jp", 20932},
    {"euc-kr", 949},      {"ks_c_5601-1987", 949}, {"iso-8859-1", 28591}, {"latin1", 28591},  {"windows-1252", 1252},
    {"us-ascii", 20127},  {"ascii", 20127},      {"utf-16le", 1200},    {"koi8-r", 20866},     {"windows-1251", 1251},
};

}  // namespace

std::optional<std::string> DecodeCharset(std::string_view bytes, std::string_view charset) {
    std::string name(charset);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Named& known : kCharsets) {
        if (known.name != name) continue;
        if (known.codePage == 65001) return Utf16ToUtf8(Utf8ToUtf16(bytes));
        const int n = MultiByteToWideChar(known.codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        if (n <= 0) return bytes.empty() ? std::optional<std::string>("") : std::nullopt;
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(known.codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
        return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
    }
    return std::nullopt;
}

}  // namespace plemora
