// A text as a JSON string, for the JSON the program writes by hand.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

// Quoted; '"', '\\', newline, return and tab escaped by name, other control characters as "\u001F". The bytes
// are taken as UTF-8, unchecked.
void AppendJsonString(std::string& out, std::string_view text);

inline std::string JsonString(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

}  // namespace plemora
