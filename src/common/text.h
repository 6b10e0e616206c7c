// UTF-8 is the program's inner text form; these convert at the edges.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Every occurrence of `from` is replaced, left to right, without rescanning replaced text.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

bool EndsWith(std::string_view text, std::string_view tail);

}  // namespace plemora
