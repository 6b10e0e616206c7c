#include <iconv.h>

#include "net/http_rules.h"

namespace plemora {

std::optional<std::string> DecodeCharset(std::string_view bytes, std::string_view charset) {
    iconv_t cd = iconv_open("UTF-8//TRANSLIT", std::string(charset).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    char buffer[4096];
    char* src = const_cast<char*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        const size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, dst - buffer);
        if (rc == static_cast<size_t>(-1) && room == sizeof buffer) {  // an undecodable byte
            out += "\xEF\xBF\xBD";
            ++src;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace plemora
