/*
 * Checks JsonString's output byte for byte, then loads it back through JsonDocument, so escaping
 * that is valid JSON but alters the text fails too.
 */
#include "json/json_string.h"

#include <gtest/gtest.h>

#include "json/json_document.h"

namespace plemora {
namespace {

TEST(JsonString, EscapesWhatJsonMustAndKeepsTheRest) {
    // The control characters need the explicit length 6: their literal starts with a NUL, which
    // would otherwise end the string there.
    const std::pair<std::string, std::string> cases[] = {
        {"", R"("")"},
        {"plain 中文 😀 / <b>", R"("plain 中文 😀 / <b>")"},
        {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
        {"a\nb\r\nc\td", R"("a\nb\r\nc\td")"},
        {std::string("\0\x01\x08\x0b\x0c\x1f", 6), R"("\u0000\u0001\u0008\u000B\u000C\u001F")"},
        {"\x20\x7f", "\"\x20\x7f\""},
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(JsonString(text), json) << json;
        // And it reads back as the text it was made of.
        JsonDocument doc;
        ASSERT_TRUE(doc.LoadText("{\"t\":" + json + "}")) << json;
        EXPECT_EQ(doc.GetText("//t"), text) << json;
    }
    // AppendJsonString adds to what the buffer holds, so the bracket must survive.
    std::string out = "[";
    AppendJsonString(out, "x");
    EXPECT_EQ(out, R"(["x")");
}

}  // namespace
}  // namespace plemora
