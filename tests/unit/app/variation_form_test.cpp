/*
 * Checks the way from the dialog's texts to the batch's choices and back: ChoicesOfForm turns a
 * form into choices or refuses it with a problem text, FormOfChoices makes a form of choices
 * again, and VariationsLine words them for display. One form with everything switched on is the
 * base; each table row changes a copy of it and names the refusal expected, if any. The end checks
 * the summary line for everything, for nothing and for a text table alone.
 */
#include "app/variation_form.h"

#include <gtest/gtest.h>

namespace plemora {
namespace {

TEST(VariationForm, WhatTheDialogTakesAndWhatItRefuses) {
    VariationForm all;
    all.mirror = all.zoom = all.shift = all.volume = all.music = all.texts = true;
    all.musicFolder = "D:/音乐";
    all.textsFile = "D:/文案.txt";
    all.seedText = "42";
    struct Case {
        const char* what;
        // A plain function pointer, so the table's lambdas can capture nothing and work only on
        // the form handed to them.
        void (*change)(VariationForm&);
        std::string problem;  // empty: taken
    } cases[] = {
        {"every one on", [](VariationForm&) {}, ""},
        {"a seed that is none", [](VariationForm& f) { f.seedText = "4294967296"; }, "种子须是"},
        {"a share above 100", [](VariationForm& f) { f.mirrorText = "101"; }, "镜像的比例"},
        {"a zoom below 1", [](VariationForm& f) { f.zoomText = "0.95-1.05"; }, "缩放须是"},
        {"a shift of words", [](VariationForm& f) { f.shiftText = "少许"; }, "位移须是"},
        {"a volume of nothing", [](VariationForm& f) { f.volumeText = ""; }, "音量须是"},
        {"music without a folder", [](VariationForm& f) { f.musicFolder.clear(); }, "背景音乐文件夹"},
        {"a table without a file", [](VariationForm& f) { f.textsFile.clear(); }, "文案表文件"},
        // What is switched off is not read.
        {"off, whatever its text", [](VariationForm& f) {
             f.mirror = f.zoom = f.shift = f.volume = f.music = f.texts = false;
             f.mirrorText = f.zoomText = f.shiftText = f.volumeText = "x";
             f.musicFolder.clear();
             f.textsFile.clear();
         }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VariationForm form = all;
        c.change(form);
        std::string problem;
        const std::optional<VariationChoices> taken = ChoicesOfForm(form, &problem);
        EXPECT_EQ(taken.has_value(), c.problem.empty());
        if (!c.problem.empty()) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
        if (!taken) continue;
        // Shown again, the choices make the same form.
        const VariationForm again = FormOfChoices(*taken);
        EXPECT_EQ(ChoicesOfForm(again, nullptr).has_value(), true);
        EXPECT_EQ(again.mirror, form.mirror);
        EXPECT_EQ(again.texts, form.texts);
        // Holds because no accepted row touches the seed; a new accepted row with its own seed
        // would fail here.
        EXPECT_EQ(again.seedText, "42");
    }
    const std::optional<VariationChoices> taken = ChoicesOfForm(all, nullptr);
    ASSERT_TRUE(taken);
    // The figures come from the form's default texts, since only switches, paths and the seed were
    // set above.
    EXPECT_EQ(VariationsLine(*taken), "变化：镜像 50% · 缩放 1.00-1.08 · 位移 0.03 · 音量 0.80-1.00 · 背景音乐 · 文案表");
    EXPECT_EQ(VariationsLine(VariationChoices{}), "");
    // A table alone is a variation too: the batch reads it as it starts.
    VariationForm tableOnly;
    tableOnly.texts = true;
    tableOnly.textsFile = "D:/文案.txt";
    tableOnly.seedText = "1";
    const std::optional<VariationChoices> texts = ChoicesOfForm(tableOnly, nullptr);
    ASSERT_TRUE(texts);
    EXPECT_TRUE(texts->Any());
    EXPECT_EQ(VariationsLine(*texts), "变化：文案表");
}

}  // namespace
}  // namespace plemora
