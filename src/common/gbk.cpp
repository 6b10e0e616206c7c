/*
 * Scans from the first byte, since a trail byte can look like a lead byte. With two double-byte
 * characters and a limit of 3, the result is 2.
 */
#include "common/gbk.h"

namespace plemora {

size_t GbkPrefixLength(std::string_view gbk, size_t limit) {
    size_t i = 0;
    while (i < gbk.size()) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        const size_t width = (lead >= 0x81 && lead <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
        if (i + width > limit) break;
        i += width;
    }
    return i;
}

}  // namespace plemora
