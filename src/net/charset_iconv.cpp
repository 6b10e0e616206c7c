/*
 * Turns bytes of a named charset into UTF-8 through iconv; a name that FindCharset does not know
 * gives nullopt.
 */
#include <string>

#include "common/iconv_convert.h"
#include "net/charsets.h"
#include "net/http_rules.h"

namespace plemora {

std::optional<std::string> DecodeCharset(std::string_view bytes, std::string_view charset) {
    const NamedCharset* known = FindCharset(charset);
    if (!known) return std::nullopt;
    return IconvConvert("UTF-8", std::string(known->iconvName).c_str(), bytes, 1, "\xEF\xBF\xBD");
}

}  // namespace plemora
