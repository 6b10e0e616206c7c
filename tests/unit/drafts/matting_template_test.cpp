/*
 * Follows a template draft from its folder to a rewritten file. The check or the analysis fills a
 * TemplateState, and the rewrite takes the state's current figures, among them the path of the
 * file it saves to, so it has to come second. The central figure is trimDifference, the part of
 * the clip's source that the template leaves out of the output. Times are in microseconds.
 */
#include "drafts/matting_template.h"

#include <gtest/gtest.h>

#include "drafts/matting_commands.h"
#include "drafts/template_analysis.h"
#include "fake_main_view.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::TempFolder;

TEST(MattingTemplate, CheckAnalysesTheTemplate) {
    TempFolder root;
    testing::CopyFixtureDraft(root, "plemora");
    FakeMainView view;
    TemplateState state;
    EXPECT_TRUE(CheckMattingTemplate(view, state, root.Path()));
    EXPECT_EQ(view.messages, (std::vector<std::string>{"信息：|环境正常，可以进行制作了"}));
    EXPECT_EQ(state.Current()->draftFile, JoinPath(JoinPath(root.Path(), "plemora"), "draft_content.json"));
    EXPECT_EQ(state.Current()->trimDifference, 2'000'000);  // 8 s of a 10 s video
    // The material list gives the picture its own 3 s, whereas picture.length below is the 8 s of
    // its segment.
    EXPECT_EQ(view.texts[Control::编辑框_显示日志],
              "当前模板使用的剪映版本：2.3.0  本软件支持的版本：2.3.0\r\n视频输出长度：8 秒（8000000 微秒）\r\n"
              "共有2个视频素材\r\n"
              "  第1个：bg1.jpg，长度：3 秒（3000000 微秒）\r\n"
              "  第2个：人物.mp4，长度：10 秒（10000000 微秒）\r\n"
              "主轨道素材一共有1段\r\n待替换背景图片：D:/背景/bg1.jpg\r\n"
              "次轨道素材一共有视频1段\r\n待替换视频：D:/抠图素材/人物.mp4\r\n差值：2 秒（2000000 微秒）\r\n");
    const TemplateInfo& info = state.Current()->info;
    EXPECT_EQ(info.totalLength, 8'000'000);
    EXPECT_EQ(info.matting.picture.length, 8'000'000);  // the segment's source length replaces the material's
    EXPECT_EQ(info.matting.video.length, 10'000'000);
    EXPECT_EQ(info.matting.video.materialId, "309D6B79-965E-DA32-DAE4-45508201E2BD");
    EXPECT_EQ(info.matting.video.name, "人物.mp4");
    EXPECT_EQ(info.matting.video.times.targetDuration, 8'000'000);
    EXPECT_EQ(info.matting.picture.segmentCount, 1);

    // A second check gives the same.
    const std::string log = view.texts[Control::编辑框_显示日志];
    // The same view and state are used again, so a log that grew, or figures that added up from
    // one check to the next, would show here.
    CheckMattingTemplate(view, state, root.Path());
    EXPECT_EQ(view.texts[Control::编辑框_显示日志], log);
}

TEST(MattingTemplate, MissingOrHalfMadeTemplate) {
    // Deleting is for the editor's own draft folder only.
    constexpr std::string_view kDrafts = "JianyingPro/User Data/Projects/com.lveditor.draft";
    TempFolder user;
    const std::string root = user.Folder(kDrafts);
    // A neighbouring draft, which has to outlive both the failed checks and the removal.
    const std::string other = user.Write(JoinPath(kDrafts, "别的草稿/draft_meta_info.json"), "{}");
    FakeMainView view;
    TemplateState state;
    EXPECT_FALSE(CheckMattingTemplate(view, state, root));
    EXPECT_EQ(view.messages, (std::vector<std::string>{"信息：|环境异常，请按照教程新建草稿plemora"}));
    EXPECT_TRUE(FileExists(other));

    // A content file that holds only an empty object does not pass the check, and the file in the
    // subfolder makes sure that the removal takes the whole tree.
    user.Write(JoinPath(kDrafts, "plemora/draft_content.json"), "{}");
    user.Write(JoinPath(kDrafts, "plemora/子目录/x.bin"), "x");
    EXPECT_FALSE(CheckMattingTemplate(view, state, root));
    RemoveHalfMadeMattingTemplate(root);
    EXPECT_FALSE(IsDirectory(JoinPath(root, "plemora")));  // removed, to be made afresh
    EXPECT_TRUE(FileExists(other));

    // No editor folder at all: nothing is looked for or deleted relative to the working folder.
    EXPECT_FALSE(CheckMattingTemplate(view, state, ""));
    // The failed check leaves no path behind; one joined from the empty root would be relative.
    EXPECT_TRUE(state.Current()->draftFile.empty());
}

TEST(MattingTemplate, RewriteFitsBothTracksToTheClip) {
    // The trim of 2,000,000 is taken off only when the clip is longer than it: 30,000,000 -
    // 2,000,000 = 28,000,000. At 2,000,000 nothing would remain, and at 1,500,000 the result would
    // be negative, so those clips keep their full length.
    struct Case {
        int64_t clip, output;
    } cases[] = {{30'000'000, 28'000'000}, {1'500'000, 1'500'000}, {2'000'000, 2'000'000}};
    for (const Case& c : cases) {
        // Each case needs its own copy, because the rewrite saves over the draft that was
        // analysed.
        TempFolder root;
        testing::CopyFixtureDraft(root, "plemora");
        TemplateState state;
        AnalyseMattingTemplate(state, JoinPath(root.Path(), "plemora"));
        DraftDocument draft;
        const MattingResult result =
            RewriteForMatting(draft, *state.Current(), {"F:/抠图/跳舞 1.mp4", "跳舞 1.mp4", "跳舞 1", c.clip},
                              "F:/背景/海边.jpg", "海边.jpg");
        ASSERT_EQ(result.status, RewriteStatus::Done);
        EXPECT_EQ(result.outputUs, c.output) << c.clip;
        // Read back from disk, so that the values below are the saved ones and not just those held
        // in draft.
        DraftDocument saved;
        ASSERT_TRUE(saved.LoadFile(state.Current()->draftFile));
        EXPECT_EQ(saved.GetInt64("//duration"), c.output);
        EXPECT_EQ(saved.GetText("//materials.videos[2].path"), "F:/抠图/跳舞 1.mp4");
        EXPECT_EQ(saved.GetText("//materials.videos[1].material_name"), "海边.jpg");
        // Both segments get the whole clip length, and only the draft's duration carries the trim:
        // 30,000,000 against 28,000,000 in the first case.
        for (const char* track : {"//tracks[1]", "//tracks[2]"}) {
            const std::string seg = std::string(track) + ".segments[1].";
            EXPECT_EQ(saved.GetInt64(seg + "source_timerange.duration"), c.clip);
            EXPECT_EQ(saved.GetInt64(seg + "target_timerange.duration"), c.clip);
            EXPECT_EQ(saved.GetInt64(seg + "target_timerange.start"), 0);
        }
    }
}

TEST(MattingTemplate, NegativeTrimLengthensTheOutput) {
    TemplateState state;
    TempFolder root;
    testing::CopyFixtureDraft(root, "plemora");
    AnalyseMattingTemplate(state, JoinPath(root.Path(), "plemora"));
    TemplateFigures figures = *state.Current();
    figures.trimDifference = -1'000'000;
    DraftDocument draft;
    // Subtracting a negative trim adds: 5,000,000 - (-1,000,000) = 6,000,000.
    EXPECT_EQ(RewriteForMatting(draft, figures, {"a", "a", "a", 5'000'000}, "b", "b").outputUs, 6'000'000);
}

// A template without a second track must not inherit the video figures of the one checked before it.
TEST(MattingTemplate, AnalysisOfAOneTrackTemplateForgetsTheVideoOfTheLast) {
    TempFolder root;
    testing::CopyFixtureDraft(root, "plemora");
    TemplateState state;
    AnalyseMattingTemplate(state, JoinPath(root.Path(), "plemora"));
    // Without a non-zero trim here, the zeros expected after the second analysis would prove
    // nothing.
    ASSERT_EQ(state.Current()->trimDifference, 2'000'000);
    // Only the picture: one material, one track.
    DraftDocument cut;
    ASSERT_TRUE(cut.LoadText(
        R"({"duration":3000000,"materials":{"videos":[{"id":"P","path":"D:/背景/a.jpg",)"
        R"("material_name":"a.jpg","duration":10800000000}]},"tracks":[{"segments":[{"material_id":"P",)"
        R"("source_timerange":{"start":0,"duration":3000000},"target_timerange":{"start":0,"duration":3000000}}]}]})"));
    ASSERT_TRUE(cut.SaveFile(JoinPath(root.Folder("单轨"), "draft_content.json")));
    // The state is the one used above, so whatever the first analysis set and this one does not
    // reset would come through.
    const std::string report = AnalyseMattingTemplate(state, JoinPath(root.Path(), "单轨"));
    const auto figures = state.Current();
    EXPECT_EQ(figures->trimDifference, 0);
    const MattingTrack& video = figures->info.matting.video;
    for (const std::string* text : {&video.path, &video.name, &video.materialId}) EXPECT_EQ(*text, "");
    EXPECT_EQ(video.videoNumber, 0);
    for (const int64_t number : {video.length, int64_t{video.segmentCount}, video.times.sourceDuration,
                                 video.times.targetDuration, video.times.targetStart}) {
        EXPECT_EQ(number, 0);
    }
    EXPECT_EQ(figures->info.matting.picture.path, "D:/背景/a.jpg");
    EXPECT_EQ(report.find("差值"), std::string::npos);
    DraftDocument draft;
    // With no trim the output is as long as the clip, and the rewrite has to manage with a single
    // track and material.
    EXPECT_EQ(RewriteForMatting(draft, *figures, {"c", "c", "c", 5'000'000}, "b", "b").outputUs, 5'000'000);
}

}  // namespace
}  // namespace plemora
