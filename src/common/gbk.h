// Code page 936 (GBK), for the stored files and peers that need it.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

// Characters GBK cannot hold become '?'.
std::string Utf8ToGbk(std::string_view utf8);
// Invalid GBK byte sequences become U+FFFD; never fails.
std::string GbkToUtf8(std::string_view gbk);

// The longest prefix of `gbk` of at most `limit` bytes that does not split a double-byte character.
size_t GbkPrefixLength(std::string_view gbk, size_t limit);

}  // namespace plemora
