// Letters compared or changed without regard to case: ASCII only, as the system's rules for names and
// headers do it; every other byte (GBK, UTF-8) stays as it is.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiLowered(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// The first occurrence of `what` in `text` from `from`, letters without regard to case; npos when none.
size_t FindIgnoringAsciiCase(std::string_view text, std::string_view what, size_t from = 0);

}  // namespace plemora
