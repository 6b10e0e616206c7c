// The charsets that web pages declare and the program decodes, by the names browsers accept. Both builds take
// exactly these: Windows through their code pages, the native build through iconv.
#pragma once
#include <string_view>

namespace plemora {

struct NamedCharset {
    std::string_view name;       // lower case
    unsigned codePage;           // Windows
    std::string_view iconvName;  // elsewhere
};

// Letters without regard to case; nullptr when the charset is not one of the table's.
const NamedCharset* FindCharset(std::string_view name);

}  // namespace plemora
