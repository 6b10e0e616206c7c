#include "drafts/subtitles.h"

#include <gtest/gtest.h>

#include "draft_builder.h"
#include "drafts/subtitle_commands.h"
#include "fake_main_view.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::ReadBytes;
using testing::TempFolder;
namespace gen = draftgen;

gen::Draft WithTexts(const std::string& videoPath, std::vector<std::string> texts) {
    gen::Draft draft;
    if (!videoPath.empty()) draft.videos = {{"V", videoPath, "v", 1'000'000}};
    for (size_t i = 0; i < texts.size(); ++i) draft.texts.push_back({"T" + std::to_string(i), texts[i]});
    return draft;
}

TEST(Subtitles, OnlyTheFirstDraftWithContentIsExtracted) {
    TempFolder root, clips;
    const std::string video = JoinPath(clips.Path(), "素材 1.mp4");
    root.Folder("a");  // listed, but has no content file
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "b"), WithTexts(video, {"你好", "世界"})));
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "c"), WithTexts(video, {"别的"})));

    FakeMainView view;
    ExtractAllSubtitles(view, root.Path());
    ExtractAllSubtitles(view, root.Path());  // rows are only ever added
    const int rows = view.RowCount(Control::超级列表框3);
    ASSERT_GE(rows, 2);
    ASSERT_EQ(rows % 2, 0);
    // Each run numbers from 1 and ends at its extracted row; the file system decides the order.
    const int perRun = rows / 2;
    EXPECT_EQ(view.Cell(Control::超级列表框3, 0, 0), "1");
    EXPECT_EQ(view.Cell(Control::超级列表框3, perRun, 0), "1");
    const int last = perRun - 1;
    EXPECT_EQ(view.Cell(Control::超级列表框3, last, 1), video);
    EXPECT_EQ(view.Cell(Control::超级列表框3, last, 2), "素材 1.mp4");
    EXPECT_EQ(view.Cell(Control::超级列表框3, last, 3), video + ".txt");
    const std::string text = view.Cell(Control::超级列表框3, last, 4);
    EXPECT_TRUE(text == "你好\r\n世界" || text == "别的") << text;
    EXPECT_EQ(ReadBytes(video + ".txt"), "\xEF\xBB\xBF" + text);
}

TEST(Subtitles, NoTextsAndNoVideo) {
    TempFolder root, clips;
    const std::string video = JoinPath(clips.Path(), "v.mp4");
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "empty"), WithTexts(video, {})));
    ExtractedTexts texts = ExtractTexts(JoinPath(root.Path(), "empty"));
    EXPECT_TRUE(texts.written);
    EXPECT_EQ(ReadBytes(video + ".txt"), "\xEF\xBB\xBF");

    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "novideo"), WithTexts("", {"字"})));
    texts = ExtractTexts(JoinPath(root.Path(), "novideo"));
    EXPECT_FALSE(texts.written);
    EXPECT_TRUE(texts.textFile.empty());  // no stray ".txt" in the working folder
    EXPECT_FALSE(FileExists(".txt"));
    EXPECT_EQ(texts.text, "字");
}

}  // namespace
}  // namespace plemora
