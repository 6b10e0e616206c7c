/*
 * Runs DisposeUsedClip on real files in a temporary folder, with the choice taken by ReadUsedClips
 * from a fake window's radio buttons and move-folder box. The steps depend on their order: the
 * first moved clip is what the second one of that name collides with, and the clip left behind
 * when no folder is named is the one deleted last.
 */
#include "batch/clip_disposal.h"

#include <gtest/gtest.h>

#include "app/batch_request_reader.h"
#include "common/file_search.h"
#include "common/paths.h"
#include "fake_main_view.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::ReadBytes;
using testing::TempFolder;

TEST(DisposeUsedClip, DeleteMoveOrLeave) {
    TempFolder root;
    const std::string moveTo = root.Folder("用过的");
    FakeMainView view;
    view.texts[Control::编辑框_移动目标] = moveTo;
    const auto choose = [&](Control radio) {
        for (Control r : {Control::单选框_不处理, Control::单选框_删除, Control::单选框_移动目标})
            view.checks[r] = r == radio;
    };

    std::string clip = root.Write("素材/片段 1.mp4", "1");
    choose(Control::单选框_不处理);
    DisposeUsedClip(ReadUsedClips(view, root.Path()), clip);
    EXPECT_TRUE(FileExists(clip));

    choose(Control::单选框_移动目标);
    DisposeUsedClip(ReadUsedClips(view, root.Path()), clip);
    EXPECT_EQ(ReadBytes(JoinPath(moveTo, "片段 1.mp4")), "1");

    // A clip of the same name again: it gets a name of its own.
    clip = root.Write("素材/片段 1.mp4", "2");
    DisposeUsedClip(ReadUsedClips(view, root.Path()), clip);
    EXPECT_FALSE(FileExists(clip));
    std::vector<std::string> moved;
    // The eight open characters belong to the generated name, so the file is found by pattern.
    FindFiles(moveTo, "素材????????_片段 1.mp4", moved);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(JoinPath(moveTo, moved[0])), "2");

    // No move folder named: the clip stays rather than landing in a drive's root.
    clip = root.Write("素材/片段 2.mp4", "3");
    // The move button is still checked from above; only the folder is emptied.
    view.texts[Control::编辑框_移动目标] = "";
    DisposeUsedClip(ReadUsedClips(view, root.Path()), clip);
    EXPECT_TRUE(FileExists(clip));

    choose(Control::单选框_删除);
    DisposeUsedClip(ReadUsedClips(view, root.Path()), clip);
    EXPECT_FALSE(FileExists(clip));
}

}  // namespace
}  // namespace plemora
