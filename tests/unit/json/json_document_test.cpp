#include "json/json_document.h"

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FixturePath;
using testing::ReadBytes;
using testing::TempFolder;

constexpr std::string_view kSmall =
    R"({"a":{"b":[{"c":"一"},{"c":"二","n":7}]},"总时长":18000000,"big":10800000000,"f":1.5,"s":"x","arr":[]})";

TEST(JsonDocument, PathsReadWhatIsThereAndNothingElse) {
    JsonDocument doc;
    ASSERT_TRUE(doc.LoadText(kSmall));
    struct Case {
        std::string path, text;
        int64_t number;
        int count;
    } cases[] = {
        {"//a.b[1].c", "一", 0, 0}, {"//a.b[2].c", "二", 0, 0},      {"//a.b[2].n", "", 7, 0},
        {"//a.b", "", 0, 2},        {"总时长", "", 18000000, 0},  // a plain path is one top-level key
        {"//a.b[0].c", "", 0, 0},                                 // counted from 1
        {"//a.b[3].c", "", 0, 0},                                 // past the end
        {"//a.b[x].c", "", 0, 0},                                 // not a number
        {"//a.b.c", "", 0, 0},                                    // a member of an array
        {"//s.t", "", 0, 0},                                      // a member of a text
        {"//f", "", 1, 0},                                        // a real number reads truncated
        {"//arr", "", 0, 0},        {"//missing.deep[2]", "", 0, 0}, {"//a.b[1]", "", 0, 0},  // an object is neither
                                                                                              // text nor number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.GetText(c.path), c.text) << c.path;
        EXPECT_EQ(doc.GetInt64(c.path), c.number) << c.path;
        EXPECT_EQ(doc.CountAt(c.path), c.count) << c.path;
    }
    EXPECT_EQ(doc.GetInt64("//big"), 10'800'000'000);
    EXPECT_EQ(doc.GetInt("//big"), -2'084'901'888);  // the low 32 bits
    // Empty paths, also one without storage (a fuzzer found it), read nothing and write nothing.
    for (const std::string_view empty : {std::string_view(), std::string_view(""), std::string_view("//")}) {
        EXPECT_EQ(doc.GetText(empty), "");
        doc.SetInt64(empty, 1);
    }
}

TEST(JsonDocument, WritesOnlyWhereTheParentExists) {
    JsonDocument doc;
    ASSERT_TRUE(doc.LoadText(kSmall));
    doc.SetText("新键", "值");  // a missing top-level key is added
    doc.SetInt64("//a.b[2].n", 10'800'000'000);
    doc.SetInt("//a.b[1].m", -5);     // a missing member of an existing object is added
    doc.SetText("//a.b[3].c", "no");  // no third element: nothing changes
    doc.SetText("//none.x", "no");    // no parent: nothing changes
    doc.SetText("//a.b[0]", "no");
    doc.SetText("//s", "字😀");
    EXPECT_TRUE(doc.AppendJson("//arr", R"({"t":"三","n":10800000000})"));
    EXPECT_FALSE(doc.AppendJson("//arr", "{broken"));
    EXPECT_FALSE(doc.AppendJson("//s", "1"));  // not an array
    EXPECT_FALSE(doc.AppendJson("//none", "1"));
    EXPECT_EQ(doc.Serialize(),
              R"({"a":{"b":[{"c":"一","m":-5},{"c":"二","n":10800000000}]},"总时长":18000000,"big":10800000000,)"
              R"("f":1.5,"s":"字😀","arr":[{"t":"三","n":10800000000}],"新键":"值"})");
}

TEST(JsonDocument, FixtureRoundTripsByteForByte) {
    for (const char* name : {"drafts/带货模板/draft_content.json", "drafts/plemora/draft_content.json"}) {
        const std::string original = ReadBytes(FixturePath(name));
        ASSERT_FALSE(original.empty()) << name;
        JsonDocument doc;
        ASSERT_TRUE(doc.LoadText(original));
        EXPECT_TRUE(doc.Serialize() == original) << name;  // member order, number kinds, Unicode
    }
    JsonDocument doc;
    ASSERT_TRUE(doc.LoadText(R"({"r":1.0,"e":2.5e-7,"neg":-0.0,"u":"\u00e9\ud83d\ude00","i":-9007199254740993})"));
    EXPECT_EQ(doc.Serialize(), R"({"r":1.0,"e":2.5e-7,"neg":-0.0,"u":"é😀","i":-9007199254740993})");
}

TEST(JsonDocument, BadFilesLeaveItEmptyAndSayNo) {
    TempFolder folder;
    const std::string good = R"({"duration":5})";
    struct Case {
        std::string bytes;
        bool loads;
    } cases[] = {
        {good, true},
        {"\xEF\xBB\xBF" + good, true},  // with a byte-order mark
        {good.substr(0, 10), false},    // cut short
        {"[1,2]", false},               // not an object
        {"", false},
        {"{\"a\":1} trailing", true},  // what follows the document is not read
        // Nested far deeper than any draft: refused, so that writing it back cannot run out of stack.
        {std::string(300, '[') + std::string(300, ']'), false},
        {"{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}", false},
        {"{\"a\":\"" + std::string(300, '[') + "\"}", true},  // brackets in a text are only text
    };
    const JsonReach reach{"//a", "//duration"};
    for (const Case& c : cases) {
        const std::string path = folder.Write("d.json", c.bytes);
        JsonDocument doc;
        doc.LoadText(R"({"old":1})");
        EXPECT_EQ(doc.LoadFile(path), c.loads) << c.bytes;
        EXPECT_EQ(doc.GetInt64("old"), 0) << c.bytes;
        doc.LoadText(R"({"old":1})");
        EXPECT_EQ(doc.LoadFile(path, reach), c.loads) << c.bytes;  // loaded for a rewrite: the same check
        EXPECT_EQ(doc.GetInt64("old"), 0) << c.bytes;
    }
    JsonDocument doc;
    EXPECT_FALSE(doc.LoadFile(JoinPath(folder.Path(), "missing.json")));
    EXPECT_TRUE(doc.IsEmpty());
}

// Loaded for a rewrite, a document answers every read and write as the whole one does, within its reach and
// beyond it, whatever the text holds there.
TEST(JsonDocument, LoadedForARewriteItAnswersAsTheWholeDocument) {
    const JsonReach reach{"//a.b[*].c", "//a.b[*].n", "//a.b[*].m", "//s", "//f", "//arr", "新键", "总时长"};
    const std::string texts[] = {
        std::string(kSmall),
        "\xEF\xBB\xBF {\n \"a\" : { \"b\" : [ { \"c\" : \"\\u4e00\\/\" } , { \"n\" : -0 , \"n\" : 2 } ] } ,\r\n"
        " \"总时长\" : 1.8e7 , \"s\":{\"t\":1}, \"f\" : 18446744073709551615, \"arr\" : [ [ ] , 2 ] } tail",
        R"({"a":[1],"s":7,"f":"1","arr":{},"新键":{"x":1}})",
        R"({"a":{"b":[1,{"m":[]},{"c":{"c":1},"n":{}}]}})",
        "{}",
    };
    const std::string paths[] = {"//a.b[1].c", "//a.b[2].c", "//a.b[2].n", "//a.b[1].m", "//a.b[3].n", "//a.b",
                                 "//a.b[0].c", "//a.b[x].c", "//s",        "//f",        "//arr",      "新键",
                                 "总时长",     "//a.b[2]",   "",           "//"};
    struct Write {
        std::string path, text;
        int64_t number;
        bool isText;
    } writes[] = {
        {"新键", "值", 0, true},
        {"//a.b[2].n", "", 10'800'000'000, false},
        {"//a.b[2].n", "", 2, false},
        {"//a.b[1].m", "", -5, false},  // added where the object exists
        {"//a.b[1].m", "", -6, false},  // and written again
        {"//a.b[3].c", "no", 0, true},
        {"//none.x", "no", 0, true},
        {"//a.b[0]", "no", 0, true},
        {"//s", "字😀\"\\\n\x01", 0, true},
        {"//f", "", 0, false},
        {"总时长", "", 18'000'000, false},
        {"//a.b[1].c", "", 1, false},
        {"//a.b[1].c", "二", 0, true},
        {"//a.x", "out of reach", 0, true},  // the whole document from here on
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        JsonDocument whole, within;
        ASSERT_TRUE(whole.LoadText(text));
        ASSERT_TRUE(within.LoadText(text, reach));
        const auto same = [&](const char* when) {
            for (const std::string& path : paths) {
                EXPECT_EQ(within.GetText(path), whole.GetText(path)) << when << " " << path;
                EXPECT_EQ(within.GetInt64(path), whole.GetInt64(path)) << when << " " << path;
                EXPECT_EQ(within.GetReal(path), whole.GetReal(path)) << when << " " << path;
                EXPECT_EQ(within.CountAt(path), whole.CountAt(path)) << when << " " << path;
            }
            EXPECT_EQ(within.IsEmpty(), whole.IsEmpty()) << when;
        };
        same("as loaded");
        for (const Write& w : writes) {
            for (JsonDocument* doc : {&whole, &within}) {
                if (w.isText) {
                    doc->SetText(w.path, w.text);
                } else if (w.path == "//a.b[1].m") {
                    doc->SetInt(w.path, static_cast<int32_t>(w.number));
                } else {
                    doc->SetInt64(w.path, w.number);
                }
            }
            same(w.path.c_str());
        }
        EXPECT_EQ(within.Serialize(), whole.Serialize());
    }
}

// Loaded for a rewrite, a text is refused exactly where the whole document refuses it, and what it holds reads
// the same.
TEST(JsonDocument, LoadedForARewriteItRefusesWhatTheWholeDocumentRefuses) {
    const std::string values[] = {
        // texts: escapes, surrogate pairs, control characters, bytes that are no UTF-8
        R"("\" \\ \/ \b \f \n \r \t \u00e9 \u00E9")",
        R"("\x")",
        R"("\u12G4")",
        R"("\u")",
        R"("\")",
        R"("\ud83d\ude00")",
        R"("\ud800")",
        R"("\ud800\u0041")",
        R"("\ud800x")",
        R"("\udc00")",
        R"("\uDBFF\uDFFF")",
        "\"\x01\"",
        "\"\t\"",
        "\"\x7f\"",
        "\"\xff\xfe\"",
        std::string("\"a\0b\"", 5),
        "\"no end",
        // numbers: grammar, 64-bit edges, and those too large for a double
        "-",
        "-0",
        "-0.0",
        "01",
        "1.",
        ".5",
        "+1",
        "1e",
        "1e+",
        "1E5",
        "1e-7",
        "2.5e-7",
        "1e308",
        "1e309",
        "-1e309",
        "1e-400",
        "0e400",
        "1.7976931348623157e308",
        "1.8e308",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "123456789012345678",
        "1234567890123456789",
        "0.1234567890123456789012",
        std::string(300, '9'),
        std::string(308, '9'),
        std::string(320, '9'),
        "1" + std::string(400, '0') + ".5",
        "12.5",
        // the rest
        "true",
        "false",
        "null",
        "tru",
        "nul",
        "falsey",
        "nulll",
        "{}",
        "[]",
        "[1,]",
        "[,1]",
        "[1 2]",
        "{\"b\":}",
        R"({"b":1,})",
        R"({"b":1 "c":2})",
        R"({"\u0062":1})",
        "{,}",
        R"({"b"})",
        R"({"b" : [ 1 , { } ] })",
    };
    const JsonReach reach{"//a", "//a.b", "//a[*]"};
    for (const std::string& value : values) {
        const std::string text = "{\"a\":" + value + "}";
        JsonDocument whole, within;
        EXPECT_EQ(within.LoadText(text, reach), whole.LoadText(text)) << value;
        EXPECT_EQ(within.GetInt64("//a"), whole.GetInt64("//a")) << value;
        EXPECT_EQ(within.GetReal("//a"), whole.GetReal("//a")) << value;
        EXPECT_EQ(within.GetText("//a"), whole.GetText("//a")) << value;
        EXPECT_EQ(within.CountAt("//a"), whole.CountAt("//a")) << value;
        EXPECT_EQ(within.GetInt64("//a.b"), whole.GetInt64("//a.b")) << value;
        EXPECT_EQ(within.GetInt64("//a[2]"), whole.GetInt64("//a[2]")) << value;
    }
    const std::string texts[] = {
        "",
        " ",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF{}",
        "\xEF\xBB\xBF\xEF\xBB\xBF{}",
        "\t{\r\n}\n",
        "{} x",
        std::string("{}\0[[", 6),
        "[]",
        "1",
        "\"s\"",
        "null",
        "{",
        "{\"a\":1",
        "{\"a\" : 1 , \"a\" : 2}",
        "\v{}",
        "{\"a\":" + std::string(255, '[') + std::string(255, ']') + "}",
        "{\"a\":" + std::string(256, '[') + std::string(256, ']') + "}",
        "{} " + std::string(256, '['),
        "{} " + std::string(257, '['),
    };
    for (const std::string& text : texts) {
        JsonDocument whole, within;
        EXPECT_EQ(within.LoadText(text, reach), whole.LoadText(text)) << text;
        EXPECT_EQ(within.GetInt64("//a"), whole.GetInt64("//a")) << text;
    }
}

// A save of a document loaded for a rewrite keeps every byte of the text that was not written: spacing, escapes
// and number forms stay; a written value is as the whole document writes it; an added member ends its object.
TEST(JsonDocument, ARewriteSavesOnlyWhatWasWritten) {
    TempFolder folder;
    const std::string path = folder.Write(
        "d.json",
        "\xEF\xBB\xBF {\n  \"n\" : 1.0e3,\r\n  \"d\" : 5 , \"t\": \"a\\/b\", \"o\" : { }, \"u\": \"\\u00e9\" } tail");
    JsonDocument doc;
    ASSERT_TRUE(doc.LoadFile(path, JsonReach{"//d", "//t", "//o.x", "//o.y", "//u", "//z"}));
    doc.SetInt64("//d", 10'800'000'000);
    doc.SetText("//t", "新\" and a long text whose control characters are escaped: \x1f");
    doc.SetText("//o.x", "1");
    doc.SetInt64("//o.y", -2);
    doc.SetText("//u", "é");  // the same text, written again
    doc.SetInt64("//z", 0);
    ASSERT_TRUE(doc.SaveFile(path));
    EXPECT_EQ(ReadBytes(path),
              "{\n  \"n\" : 1.0e3,\r\n  \"d\" : 10800000000 , \"t\": \"新\\\" and a long text whose control characters "
              "are escaped: \\u001F\", \"o\" : { \"x\":\"1\",\"y\":-2}, "
              "\"u\": \"é\" ,\"z\":0}");
}

// Real numbers and truth values are written as the whole document's save writes them, within reach as outside,
// and a value of any kind is told apart from a missing one.
TEST(JsonDocument, RealsAndTruthsAndWhatIsHeld) {
    const std::string text = R"({"c":{"f":false,"s":1.0,"n":null,"o":{}},"v":1})";
    const JsonReach reach{"//c.f", "//c.s", "//c.n", "//c.o", "//c.m", "//v"};
    JsonDocument whole, within;
    ASSERT_TRUE(whole.LoadText(text));
    ASSERT_TRUE(within.LoadText(text, reach));
    for (JsonDocument* doc : {&whole, &within}) {
        for (const char* held : {"//c.f", "//c.s", "//c.n", "//c.o", "//v"}) EXPECT_TRUE(doc->Holds(held)) << held;
        for (const char* missing : {"//c.m", "//c.f.x", "//x", "//v[1]"}) EXPECT_FALSE(doc->Holds(missing)) << missing;
        doc->SetTruth("//c.f", true);
        doc->SetReal("//c.s", 1.05);
        doc->SetReal("//v", -0.01);
        doc->SetReal("//c.m", 2.0);  // added
        EXPECT_TRUE(doc->Holds("//c.m"));
        EXPECT_EQ(doc->GetInt64("//c.m"), 2);
    }
    TempFolder folder;
    const std::string path = folder.Write("d.json", "");
    ASSERT_TRUE(within.SaveFile(path));
    EXPECT_EQ(ReadBytes(path), R"({"c":{"f":true,"s":1.05,"n":null,"o":{},"m":2.0},"v":-0.01})");
    EXPECT_EQ(within.Serialize(), whole.Serialize());
}

// Numbers of many digits parse to the nearest double and are written back shortest; one of them used to wrap
// the parser's significand to zero (a fuzzer found it).
TEST(JsonDocument, LongNumbersParseToTheNearestDouble) {
    const std::pair<std::string, std::string> cases[] = {
        {"0.184467440737095516159", "0.1844674407370955"},
        {"0.1844674407370955161", "0.1844674407370955"},
        {"1844674407370955161.59", "1844674407370955300.0"},
        {"0e000000000094", "0.0"},
        {"0.000e-400", "0.0"},
        {"0.1", "0.1"},
        {"15.0", "15.0"},
    };
    for (const auto& [text, written] : cases) {
        JsonDocument doc;
        ASSERT_TRUE(doc.LoadText("{\"x\":" + text + "}")) << text;
        EXPECT_EQ(doc.Serialize(), "{\"x\":" + written + "}") << text;
    }
}

TEST(JsonDocument, SavingReplacesTheFileWhole) {
    TempFolder folder;
    const std::string path = folder.Write("草稿 😀/draft_content.json", "{\"old\":true}");
    JsonDocument doc;
    ASSERT_TRUE(doc.LoadText(kSmall));
    ASSERT_TRUE(doc.SaveFile(path));
    EXPECT_EQ(ReadBytes(path), doc.Serialize());
    int files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(ToFsPath(JoinPath(folder.Path(), "草稿 😀")))) {
        ++files;
    }
    EXPECT_EQ(files, 1);  // no temporary file left behind
    const std::string nowhere = JoinPath(JoinPath(folder.Path(), "no folder"), "draft_content.json");
    std::string error;
    EXPECT_FALSE(doc.SaveFile(nowhere, &error));
    EXPECT_EQ(error, nowhere + "（路径不存在）");  // the file, and why in the user's words
}

TEST(JsonDocument, TextFilesAreUtf8WithAByteOrderMark) {
    TempFolder folder;
    const std::string path = JoinPath(folder.Path(), "a.mp4.txt");
    ASSERT_TRUE(WriteTextFile(path, "你好\r\n世界😀"));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF你好\r\n世界😀");
}

}  // namespace
}  // namespace plemora
