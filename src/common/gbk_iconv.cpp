// Native build: GBK through iconv.
#include <algorithm>

#include "common/gbk.h"
#include "common/iconv_convert.h"

namespace plemora {
namespace {

size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF8) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;  // ASCII, or a stray continuation byte
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    std::string out;
    // Character by character, so one unconvertible character costs exactly one '?'.
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        out += IconvConvert("CP936", "UTF-8", utf8.substr(i, n), n, "?").value_or("?");
        i += n;
    }
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    return IconvConvert("UTF-8", "CP936", gbk, 1, "\xEF\xBF\xBD").value_or(std::string());
}

}  // namespace plemora
