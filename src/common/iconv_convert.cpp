/*
 * Runs iconv in rounds over a fixed stack buffer and appends what each round produced. iconv
 * itself advances src and srcLeft, so the loop ends once the input is used up.
 */
#include "common/iconv_convert.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>

namespace plemora {

std::optional<std::string> IconvConvert(const char* to, const char* from, std::string_view in, size_t skip,
                                        std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    char buffer[4096];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, dst - buffer);
        // E2BIG only means the buffer is full, and the next round goes on. Any other error is a
        // bad or cut-off unit; `skip` must be at least 1, or the loop would stay on it.
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            const size_t n = std::min(skip, srcLeft);
            src += n;
            srcLeft -= n;
            out.append(replacement);
            // Puts the converter back into its initial state before it continues after the bad
            // unit.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace plemora
