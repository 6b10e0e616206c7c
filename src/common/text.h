// UTF-8 is the program's inner text form; these convert at the edges.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Every occurrence of `from` is replaced, left to right, without rescanning replaced text.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// The text as HTML shows it, in an element or a quoted attribute: & < > " and ' escaped.
std::string HtmlEscaped(std::string_view text);

bool EndsWith(std::string_view text, std::string_view tail);

// The part of `text` between the first `start` marker (searched from byte `from`) and the next `end`
// marker; empty when either is missing. "#引号" in a marker stands for a double quote. Without regard
// to case means ASCII letters.
std::string TextBetween(std::string_view text, std::string_view start, std::string_view end, size_t from = 0,
                        bool ignoreCase = false);

}  // namespace plemora
