/*
 * Builds a JSON string one byte at a time, appending to whatever out already holds.
 */
#include "json/json_string.h"

namespace plemora {

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (const auto b = static_cast<unsigned char>(c); b < 0x20) {
                    out += {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace plemora
