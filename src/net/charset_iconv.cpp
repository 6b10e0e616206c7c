#include "common/iconv_convert.h"
#include "net/http_rules.h"

namespace plemora {

std::optional<std::string> DecodeCharset(std::string_view bytes, std::string_view charset) {
    return IconvConvert("UTF-8", std::string(charset).c_str(), bytes, 1, "\xEF\xBF\xBD");
}

}  // namespace plemora
