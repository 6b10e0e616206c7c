// Native build: GBK through iconv.
#include <errno.h>
#include <iconv.h>

#include "common/gbk.h"

namespace plemora {
namespace {

// Converts, replacing each unconvertible input unit (`skip` bytes) with `replacement`.
std::string Convert(const char* to, const char* from, std::string_view in, size_t skip, std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    char buffer[4096];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, dst - buffer);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            const size_t n = std::min(skip, srcLeft);
            src += n;
            srcLeft -= n;
            out.append(replacement);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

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
        out += Convert("CP936", "UTF-8", utf8.substr(i, n), n, "?");
        i += n;
    }
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    return Convert("UTF-8", "CP936", gbk, 1, "\xEF\xBF\xBD");
}

}  // namespace plemora
