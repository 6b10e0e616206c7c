/*
 * Checks the model behind choosing several templates: a picker is built from the drafts in the
 * box, an earlier choice and the page's own selection, is changed by row or by draft name, and is
 * read back through its rows or as a new choice. The order and seed are plain fields on the picker
 * that travel into that choice unchanged. Two free functions are covered as well: the parsing of a
 * typed seed, and the one-line summary of the chosen names, which has to fit a column limit.
 */
#include "app/template_picker.h"

#include <gtest/gtest.h>

namespace plemora {
namespace {

// The two entries differ on purpose: the first has a material at index 1, the second has none, so
// a test can tell which entry reached which row.
TemplateChoice TwoOf(std::string first, std::string second) {
    TemplateChoice choice;
    choice.templates = {{.draft = std::move(first), .material = "D:/a.mp4", .materialIndex = 1},
                        {.draft = std::move(second), .material = "", .materialIndex = 0}};
    choice.order = TemplateOrder::Random;
    choice.seed = 77;
    return choice;
}

TEST(TemplatePicker, AChoiceOfSeveralComesBackCheckedWithItsOrderAndSeed) {
    const TemplatePicker picker({"甲", "乙", "丙"}, TwoOf("丙", "甲"), {.draft = "乙"});
    // ASSERT rather than EXPECT, since the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(picker.Rows().size(), 3u);
    EXPECT_TRUE(picker.Rows()[0].checked);
    // Rows follow the box, not the choice: 丙 is named first in the choice but is still row 2, and
    // its material is matched to it by draft name.
    EXPECT_FALSE(picker.Rows()[1].checked);  // the page's draft gives way to the choice
    EXPECT_TRUE(picker.Rows()[2].checked);
    EXPECT_EQ(picker.Rows()[2].material, "D:/a.mp4");
    EXPECT_EQ(picker.Rows()[2].materialIndex, 1);
    // No value means the draft's materials have not been read yet, which differs from a list that
    // was read and is empty.
    EXPECT_FALSE(picker.Rows()[2].materials.has_value());
    EXPECT_EQ(picker.order, TemplateOrder::Random);
    EXPECT_EQ(picker.seed, 77u);
}

// A choice of one does not count as several, so both its draft 甲 and its Random order are ignored:
// the page's 乙 is checked and the order is Turns.
TEST(TemplatePicker, WithoutSeveralThePagesDraftAndMaterialStartChecked) {
    TemplateChoice one;
    one.templates = {{.draft = "甲"}};
    one.order = TemplateOrder::Random;
    const TemplatePicker picker({"甲", "乙"}, one, {.draft = "乙", .material = "D:/b.mp4", .materialIndex = 2});
    EXPECT_FALSE(picker.Rows()[0].checked);
    EXPECT_TRUE(picker.Rows()[1].checked);
    EXPECT_EQ(picker.Rows()[1].material, "D:/b.mp4");
    EXPECT_EQ(picker.Rows()[1].materialIndex, 2);
    EXPECT_EQ(picker.order, TemplateOrder::Turns);
    EXPECT_EQ(picker.CheckedCount(), 1u);
    // No draft chosen on the page: nothing checked.
    EXPECT_EQ(TemplatePicker({"甲", "乙"}, {}, {}).CheckedCount(), 0u);
}

TEST(TemplatePicker, ATemplateWhoseDraftLeftTheBoxIsDropped) {
    const TemplatePicker picker({"甲", "乙"}, TwoOf("已删除", "乙"), {});
    EXPECT_EQ(picker.CheckedCount(), 1u);
    EXPECT_EQ(picker.Choice().templates.size(), 1u);
    EXPECT_EQ(picker.Choice().templates[0].draft, "乙");
}

TEST(TemplatePicker, TheChoiceTakesTheCheckedDraftsInTheBoxsOrder) {
    TemplatePicker picker({"甲", "乙", "丙"}, {}, {});
    // Checked as 2, 0, 1 and then 1 unchecked, which leaves rows 0 and 2, so the choice must read
    // 甲, 丙 whatever the order of the clicks.
    picker.SetChecked(2, true);
    picker.SetChecked(0, true);
    picker.SetChecked(1, true);
    picker.SetChecked(1, false);
    picker.SetChecked(9, true);  // no such row
    picker.order = TemplateOrder::Random;
    picker.seed = 4294967295u;
    const TemplateChoice choice = picker.Choice();
    ASSERT_EQ(choice.templates.size(), 2u);
    EXPECT_EQ(choice.templates[0].draft, "甲");
    EXPECT_EQ(choice.templates[1].draft, "丙");
    EXPECT_EQ(choice.templates[0].material, "");
    EXPECT_EQ(choice.templates[0].materialIndex, 0);
    EXPECT_EQ(choice.order, TemplateOrder::Random);
    EXPECT_EQ(choice.seed, 4294967295u);
    EXPECT_TRUE(choice.Several());
}

// The path decides and the index follows it, because a draft edited since the choice may hold the
// same file at another place.
TEST(TemplatePicker, ReadMaterialsKeepTheChosenOneWhereItStillIs) {
    TemplatePicker picker({"甲", "乙"}, TwoOf("甲", "乙"), {});
    // 甲 chose D:/a.mp4 at 1; it now stands at 2.
    picker.SetMaterials("甲", {"D:/x.mp4", "D:/y.mp4", "D:/a.mp4"});
    EXPECT_EQ(picker.Rows()[0].materialIndex, 2);
    EXPECT_EQ(picker.Rows()[0].material, "D:/a.mp4");
    // 乙 had none: the first main-track segment, now named.
    picker.SetMaterials("乙", {"D:/first.mp4", "D:/second.mp4"});
    EXPECT_EQ(picker.Rows()[1].materialIndex, 0);
    EXPECT_EQ(picker.Rows()[1].material, "D:/first.mp4");
    // The index is checked against the two entries just read: 1 is taken and moves name and index
    // together, 5 leaves both as they were.
    picker.ChooseMaterial(1, 1);
    picker.ChooseMaterial(1, 5);  // outside the list: no change
    const TemplateChoice choice = picker.Choice();
    EXPECT_EQ(choice.templates[0].material, "D:/a.mp4");
    EXPECT_EQ(choice.templates[0].materialIndex, 2);
    EXPECT_EQ(choice.templates[1].material, "D:/second.mp4");
    EXPECT_EQ(choice.templates[1].materialIndex, 1);
}

TEST(TemplatePicker, ADraftThatCannotBeReadKeepsItsMaterialAndTakesNoChoice) {
    TemplatePicker picker({"甲", "乙"}, TwoOf("甲", "乙"), {});
    // An empty list stands for a draft that could not be read: the row now has a value, but an
    // empty one, so even index 0 is out of range and D:/a.mp4 at 1 stays.
    picker.SetMaterials("甲", {});
    picker.SetMaterials("不在箱里", {"D:/z.mp4"});
    ASSERT_TRUE(picker.Rows()[0].materials.has_value());
    EXPECT_TRUE(picker.Rows()[0].materials->empty());
    picker.ChooseMaterial(0, 0);
    picker.ChooseMaterial(1, 0);  // its list is not known yet
    EXPECT_EQ(picker.Rows()[0].material, "D:/a.mp4");
    EXPECT_EQ(picker.Rows()[0].materialIndex, 1);
    EXPECT_EQ(picker.Rows()[1].material, "");
    EXPECT_FALSE(picker.Rows()[1].materials.has_value());
}

// Spaces around the number are dropped and leading zeros are allowed, so "007" is 7. 4294967296 is
// one past the largest 32-bit value; a sign is refused even where the value would fit, as in "-0",
// and so are full-width digits.
TEST(TemplatePicker, ASeedIsAWholeNumberThatFitsThirtyTwoBits) {
    EXPECT_EQ(ParseSeed("0"), 0u);
    EXPECT_EQ(ParseSeed(" 4294967295 "), 4294967295u);
    EXPECT_EQ(ParseSeed("007"), 7u);
    for (const std::string_view refused : {"", "  ", "4294967296", "-1", "+1", "-0", "1.5", "12a", "1 2", "１２"})
        EXPECT_FALSE(ParseSeed(refused).has_value()) << refused;
}

TemplateChoice Named(const std::vector<std::string>& drafts) {
    TemplateChoice choice;
    for (const std::string& draft : drafts) choice.templates.push_back({.draft = draft});
    return choice;
}

// Where the page's draft box stands: the chosen templates by name, as many as the line holds, the rest said by
// "等"; nothing for one template or none.
TEST(TemplatePicker, ThePageNamesTheChosenTemplatesWithinItsLine) {
    std::vector<std::string> twelve;
    // Padded to two digits so that all twelve names are equally wide.
    for (int i = 1; i <= 12; ++i) twelve.push_back((i < 10 ? "模板0" : "模板") + std::to_string(i));
    // Chinese characters and emoji take two columns, ASCII one. "已选 3 个模板：" is 15 columns and
    // "甲、乙、丙丙丙丙" 16, so 31 holds everything and 30 drops the last name for " 等". A first name that
    // is too long is cut to leave room for "…" and " 等": with 30 columns, 15 + 10 letters + 2 + 3
    // fills the line exactly.
    const struct {
        const char* name;
        std::vector<std::string> drafts;
        size_t columns;
        std::string line;
    } cases[] = {
        {"three", {"A", "B", "C"}, kTemplateLineColumns, "已选 3 个模板：A、B、C"},
        {"Chinese, a space and an emoji",
         {"带货 模板😀", "别的"},
         kTemplateLineColumns,
         "已选 2 个模板：带货 模板😀、别的"},
        {"many", twelve, kTemplateLineColumns, "已选 12 个模板：模板01、模板02、模板03、模板04、模板05 等"},
        {"the last just fits", {"甲", "乙", "丙丙丙丙"}, 31, "已选 3 个模板：甲、乙、丙丙丙丙"},
        {"the last does not", {"甲", "乙", "丙丙丙丙"}, 30, "已选 3 个模板：甲、乙 等"},
        {"a long first name is cut", {"一个非常非常长的模板名字", "乙"}, 30, "已选 2 个模板：一个非常非… 等"},
        {"never inside a character", {"😀😀😀😀😀😀", "乙"}, 25, "已选 2 个模板：😀😀… 等"},
        {"letters", {"abcdefghijklmnopqrstuvwxyz", "b"}, 30, "已选 2 个模板：abcdefghij… 等"},
        {"one", {"甲"}, kTemplateLineColumns, ""},
        {"none", {}, kTemplateLineColumns, ""},
    };
    for (const auto& k : cases) EXPECT_EQ(SeveralTemplatesLine(Named(k.drafts), k.columns), k.line) << k.name;
}

}  // namespace
}  // namespace plemora
