/*
 * Fills a fake window and a template state with telling values and checks that the batch requests
 * built from them carry each value in the right field. WindowRequests hands back a set of readers
 * rather than finished requests, so one set serves the single-video, matting and subtitle requests
 * and sees the window as it is when a reader is called. ReadUsedClips is called directly, on a new
 * fake window for each case of radio button and folder box.
 */
#include "app/batch_request_reader.h"

#include <gtest/gtest.h>

#include "drafts/clip_variation.h"

#include "common/paths.h"
#include "fake_main_view.h"

namespace plemora {
namespace {

using testing::FakeMainView;

// Every value a batch goes by comes from its own control, and reading them changes nothing in the window.
TEST(BatchRequestReader, EachValueFromItsOwnControl) {
    FakeMainView view;
    TemplateState state;
    for (const char* draft : {"甲", "乙"}) view.AddItem(Control::组合框_草稿箱, draft);
    // Indices count from zero, so 1 is the second item, 乙; a reader that fell back to the first
    // item would give 甲 and fail.
    view.SelectItem(Control::组合框_草稿箱, 1);
    for (const char* material : {"D:/a.mp4", "D:/b.png"}) view.AddItem(Control::组合框_待替换素材, material);
    view.SelectItem(Control::组合框_待替换素材, 1);
    view.texts[Control::编辑框_单视频素材文件夹] = "S";
    view.texts[Control::编辑框_单视频成品] = "O";
    view.texts[Control::编辑框_抠图素材] = "M";
    view.texts[Control::编辑框_抠图背景] = "B";
    view.texts[Control::编辑框7] = "R";
    view.checks[Control::选择框_替换文本] = true;
    view.checks[Control::选择框_自动识别字幕] = true;
    // The two subtitle boxes are set to opposite values, the first for the single-video request
    // and this one for matting, so reading one in place of the other fails.
    view.checks[Control::选择框_自动识别字幕1] = false;
    view.checks[Control::单选框_普通识别] = false;
    view.checks[Control::单选框_歌词识别] = true;
    view.checks[Control::选择框_随机字幕样式] = true;
    view.checks[Control::选择框_清理缓存] = true;
    // This pair of radio buttons is what the subtitle request below has to read as the Ass format.
    view.checks[Control::单选框12] = false;
    view.checks[Control::单选框10] = true;
    // Counted after the setup, so the comparison at the end sees just what the readers wrote.
    const int writes = view.Writes();
    VariationChoices varied;
    varied.seed = 12;
    varied.zoom = HundredthsRange{100, 105};
    state.SetVariations(varied);

    const RequestReaders read = WindowRequests(view, state, "C:/run");
    const SingleVideoRequest single = read.singleVideo();
    EXPECT_EQ(single.templates, state.Choice());
    EXPECT_EQ(single.variations.seed, 12u);  // as 每个视频不同… chose them
    ASSERT_TRUE(single.variations.zoom);
    EXPECT_EQ(single.variations.zoom->high, 105);
    EXPECT_EQ(single.draft, "乙");
    EXPECT_EQ(single.material, "D:/b.png");
    // The segment is the chosen index plus one: index 1 gives 2, and no choice, index -1, gives 0.
    EXPECT_EQ(single.segment, 2);
    EXPECT_TRUE(single.replaceText);
    EXPECT_TRUE(single.subtitles);
    EXPECT_FALSE(single.recognition.speech);
    EXPECT_TRUE(single.recognition.randomStyle);
    EXPECT_EQ(single.materialFolder, "S");
    EXPECT_EQ(single.outputFolder, "O");

    const MattingRequest matting = read.matting();
    EXPECT_EQ(matting.materialFolder, "M");
    EXPECT_EQ(matting.backgroundFolder, "B");
    // Matting has no output box of its own here: it reads the one the single-video request uses.
    EXPECT_EQ(matting.outputFolder, "O");
    EXPECT_FALSE(matting.subtitles);
    EXPECT_FALSE(matting.recognition.speech);
    EXPECT_TRUE(matting.recognition.randomStyle);
    EXPECT_TRUE(matting.cleanCache);

    const SubtitleRequest subtitles = read.subtitles();
    EXPECT_EQ(subtitles.folder, "R");
    EXPECT_EQ(subtitles.format, SubtitleFormat::Ass);
    EXPECT_EQ(subtitles.draft, "乙");
    EXPECT_EQ(subtitles.segment, 2);
    EXPECT_FALSE(subtitles.recognition.speech);

    EXPECT_EQ(view.Writes(), writes);
    view.SelectItem(Control::组合框_待替换素材, -1);
    EXPECT_EQ(read.singleVideo().segment, 0);  // nothing chosen
}

// An empty box stands for the default folder, which the window does not show yet.
TEST(BatchRequestReader, WhatBecomesOfAUsedClip) {
    const std::string fallback = JoinPath("C:/run", "已使用素材");
    struct Case {
        Control radio;
        std::string box;
        UsedClipAction action;
        std::string folder;
        bool named;
    } cases[] = {
        {Control::单选框_不处理, "", UsedClipAction::Leave, fallback, false},
        {Control::单选框_删除, "D:/用过", UsedClipAction::Delete, "D:/用过", true},
        {Control::单选框_移动目标, "D:/用过", UsedClipAction::Move, "D:/用过", true},
        {Control::单选框_移动目标, "", UsedClipAction::Move, fallback, false},
    };
    // The second case names a folder although the clip is deleted, so the folder has to be read
    // whichever radio button is on.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(NameOf(k.radio)) + " " + k.box);
        FakeMainView view;
        // Writes all three buttons, so exactly one is on whatever the fake window starts with.
        for (Control r : {Control::单选框_不处理, Control::单选框_删除, Control::单选框_移动目标})
            view.checks[r] = r == k.radio;
        view.texts[Control::编辑框_移动目标] = k.box;
        const UsedClips used = ReadUsedClips(view, "C:/run");
        EXPECT_EQ(used.action, k.action);
        EXPECT_EQ(used.moveFolder, k.folder);
        EXPECT_EQ(used.folderNamed, k.named);
    }
}

}  // namespace
}  // namespace plemora
