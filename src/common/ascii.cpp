/*
 * Lowers, compares and searches text byte by byte through AsciiLower; the search tries
 * EqualsIgnoringAsciiCase at each possible start.
 */
#include "common/ascii.h"

namespace plemora {

std::string AsciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

size_t FindIgnoringAsciiCase(std::string_view text, std::string_view what, size_t from) {
    if (what.size() > text.size()) return std::string_view::npos;
    // An empty `what` matches at `from` itself, as long as that is not past the text's end.
    for (size_t i = from; i + what.size() <= text.size(); ++i) {
        if (EqualsIgnoringAsciiCase(text.substr(i, what.size()), what)) return i;
    }
    return std::string_view::npos;
}

}  // namespace plemora
