/*
 * Maps a charset name to its Windows code page and iconv name by a linear search of one constant
 * table.
 */
#include "net/charsets.h"

#include "common/ascii.h"

namespace plemora {
namespace {

// Aliases have rows of their own with equal targets: "gb2312" and "gbk" both lead to 936. Names
// must be unique, since the first match is returned.
constexpr NamedCharset kCharsets[] = {
    {"utf-8", 65001, "UTF-8"},
    {"utf8", 65001, "UTF-8"},
    {"gb2312", 936, "CP936"},
    {"gbk", 936, "CP936"},
    {"gb18030", 54936, "GB18030"},
    {"big5", 950, "CP950"},
    {"shift_jis", 932, "CP932"},
    {"shift-jis", 932, "CP932"},
    {"sjis", 932, "CP932"},
    {"euc-jp", 20932, "EUC-JP"},
    {"euc-kr", 949, "CP949"},
    {"ks_c_5601-1987", 949, "CP949"},
    {"iso-8859-1", 28591, "ISO-8859-1"},
    {"latin1", 28591, "ISO-8859-1"},
    {"windows-1252", 1252, "CP1252"},
    {"us-ascii", 20127, "ASCII"},
    {"ascii", 20127, "ASCII"},
    {"utf-16le", 1200, "UTF-16LE"},
    {"koi8-r", 20866, "KOI8-R"},
    {"windows-1251", 1251, "CP1251"},
};

}  // namespace

// The result points into the static table, so it stays valid and is not to be freed.
const NamedCharset* FindCharset(std::string_view name) {
    for (const NamedCharset& charset : kCharsets) {
        if (EqualsIgnoringAsciiCase(charset.name, name)) return &charset;
    }
    return nullptr;
}

}  // namespace plemora
