/*
 * Splits a path text into steps whose names are views into the caller's text, so that text must
 * outlive them.
 */
#include "json/json_path.h"

#include <cstdint>

namespace plemora::json {

Steps ParsePath(std::string_view path) {
    Steps steps;
    if (!path.starts_with("//")) {
        steps.push_back({path});
        return steps;
    }
    std::string_view rest = path.substr(2);
    while (!rest.empty()) {
        const size_t end = NameEnd(rest);
        // An empty name adds no step: "//a..b" gives a, b.
        if (end != 0) steps.push_back({rest.substr(0, end)});
        if (end == std::string_view::npos) break;
        if (rest[end] == '.') {
            rest.remove_prefix(end + 1);
            continue;
        }
        const size_t close = rest.find(']', end);
        if (close == std::string_view::npos) return {};
        size_t n = 0;
        for (char c : rest.substr(end + 1, close - end - 1)) {
            // Tested before the multiplication, so n * 10 + 9 still fits in size_t; a digit too
            // many makes the whole path ill-formed.
            if (c < '0' || c > '9' || n > (SIZE_MAX - 9) / 10) return {};
            n = n * 10 + static_cast<size_t>(c - '0');
        }
        if (n == 0) return {};  // counted from 1: there is no element 0
        steps.push_back({{}, n - 1, true});
        rest.remove_prefix(close + 1);
        if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    }
    return steps;
}

}  // namespace plemora::json
