/*
 * Checks the conversions between UTF-8, UTF-16 and GBK, text replacement and the cutting of GBK
 * text to a length. Bad input must never make a conversion fail: it comes out as replacement
 * characters or question marks.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include "common/gbk.h"

namespace plemora {
namespace {

TEST(Text, Utf8AndUtf16RoundTripChineseAndEmoji) {
    const std::string text = "素材 🎬 clip_01.mp4";
    const std::u16string wide = Utf8ToUtf16(text);
    // 2 Chinese characters, 2 blanks, 2 units for the emoji and 11 for the file name.
    EXPECT_EQ(wide.size(), 17u);  // the emoji takes a surrogate pair
    EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Text, MalformedInputBecomesReplacementCharacters) {
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("a\xFF"
                                      "b")),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("\xE4\xB8")), "\xEF\xBF\xBD\xEF\xBF\xBD");  // cut short
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

TEST(Text, ReplaceAllDoesNotRescanWhatItInserted) {
    EXPECT_EQ(ReplaceAll("a\r\nb\r\n", "\r\n", "><br><"), "a><br><b><br><");
    // Scanning the inserted text again would find "a" without end.
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(Gbk, ConvertsBothWays) {
    EXPECT_EQ(Utf8ToGbk("编辑框"), "\xB1\xE0\xBC\xAD\xBF\xF2");
    EXPECT_EQ(GbkToUtf8("\xB1\xE0\xBC\xAD\xBF\xF2"), "编辑框");
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk("D:\\成品 \"x\"")), "D:\\成品 \"x\"");
}

TEST(Gbk, UnrepresentableAndInvalidNeverFail) {
    const std::string lossy = Utf8ToGbk("a🎬b");  // one or two '?', by platform
    EXPECT_TRUE(lossy == "a?b" || lossy == "a??b") << lossy;
    const std::string decoded = GbkToUtf8("ok\xFF\x81");
    EXPECT_EQ(decoded.substr(0, 2), "ok");
    EXPECT_GT(decoded.size(), 2u);
}

TEST(Gbk, PrefixNeverSplitsADoubleByteCharacter) {
    const std::string gbk =
        "a\xB1\xE0"
        "b";  // a 编 b
    EXPECT_EQ(GbkPrefixLength(gbk, 0), 0u);
    EXPECT_EQ(GbkPrefixLength(gbk, 1), 1u);
    // Two bytes would end inside 编, so the length falls back to 1; 99 is capped at the 4 bytes
    // there are.
    EXPECT_EQ(GbkPrefixLength(gbk, 2), 1u);
    EXPECT_EQ(GbkPrefixLength(gbk, 3), 3u);
    EXPECT_EQ(GbkPrefixLength(gbk, 99), 4u);
}

}  // namespace
}  // namespace plemora
