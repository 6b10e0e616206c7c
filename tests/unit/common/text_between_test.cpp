/*
 * Checks how TextBetween cuts out the text between two markers; a marker that is not found gives
 * an empty string.
 */
#include <gtest/gtest.h>

#include "common/text.h"

namespace plemora {
namespace {

TEST(TextBetween, MarkersCaseAndQuotes) {
    const std::string lines = "a=1\r\nb=2\r\n";
    EXPECT_EQ(TextBetween(lines, "b=", "\r\n"), "2");
    EXPECT_EQ(TextBetween(lines, "c=", "\r\n"), "");
    EXPECT_EQ(TextBetween("a=1", "a=", "\r\n"), "");
    // "#引号" in a marker stands for a double quote.
    EXPECT_EQ(TextBetween("<img src=\"x.png\">", "src=#引号", "#引号"), "x.png");
    EXPECT_EQ(TextBetween("Location: /a\r\n", "location: ", "\r\n", 0, true), "/a");
    EXPECT_EQ(TextBetween("Location: /a\r\n", "location: ", "\r\n"), "");
    // Starting at 3 passes over the first "k=".
    EXPECT_EQ(TextBetween("k=1;k=2;", "k=", ";", 3), "2");
    EXPECT_EQ(TextBetween("k=1;", "k=", ";", 99), "");
}

}  // namespace
}  // namespace plemora
