#include "editor_env/housekeeping.h"

#include <gtest/gtest.h>

#include <fstream>

#include "batch/probe_tool.h"
#include "editor_env/folder_delete.h"
#include "common/folders.h"
#include "fake_main_view.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::ReadBytes;
using testing::TempFolder;

// The editor's folders as the derivation makes them, inside a test folder.
constexpr std::string_view kDrafts = "JianyingPro/User Data/Projects/com.lveditor.draft";
// Both constants keep "JianyingPro/User Data" as adjacent path parts, because housekeeping deletes
// only below such a folder; a tree built elsewhere in the test folder would be left alone.
constexpr std::string_view kMatting = "JianyingPro/User Data/Cache/matting";

TEST(Housekeeping, ClearDraftBoxAsksThenTakesSubfoldersOnly) {
    TempFolder root;
    const std::string drafts = root.Folder(kDrafts);
    root.Write(JoinPath(kDrafts, "草稿一/draft_meta_info.json"), "{}");
    root.Write(JoinPath(kDrafts, "草稿二/a/b/c.bin"), "x");
    root.Folder(JoinPath(kDrafts, "plemora"));
    const std::string loose = root.Write(JoinPath(kDrafts, "root_meta_info.json"), "{}");
    FakeMainView view;
    view.AddItem(Control::组合框_草稿箱, "草稿一");
    view.answer = false;
    ClearDraftBox(view, drafts);
    // The three are 草稿一, 草稿二 and the empty plemora: every direct subfolder counts, with or without
    // a meta file, while the loose root_meta_info.json does not.
    EXPECT_EQ(view.questions, std::vector<std::string>{"将删除剪映草稿箱中的全部 3 个草稿，无法恢复。确定吗？"});
    EXPECT_EQ(ListSubfolders(drafts, true).size(), 3u);
    EXPECT_TRUE(view.messages.empty());

    view.answer = true;
    ClearDraftBox(view, drafts);
    EXPECT_TRUE(ListSubfolders(drafts, true).empty());
    EXPECT_TRUE(FileExists(loose));
    EXPECT_EQ(view.messages, (std::vector<std::string>{"信息：|清除完毕，请打开剪映"}));
    EXPECT_EQ(view.texts[Control::按钮2], "清空草稿箱");
    EXPECT_TRUE(view.enabled[Control::按钮2]);
    EXPECT_EQ(view.ItemCount(Control::组合框_草稿箱), 0);  // the deleted drafts are no longer offered

    // Nothing to delete: nothing to ask.
    ClearDraftBox(view, drafts);
    // One refused and one accepted question; a third would mean that the empty folder was asked
    // about too.
    EXPECT_EQ(view.questions.size(), 2u);
    EXPECT_EQ(view.messages.back(), "信息：|剪映草稿箱里没有草稿");
}

TEST(Housekeeping, CleaningTheCacheByHandAsksWhenThereIsSomething) {
    FakeMainView view;
    // With no cache path there is nothing to confirm, yet the button must still reach its final
    // caption.
    CleanMattingCacheByHand(view, "");
    EXPECT_EQ(view.texts[Control::按钮15], "清理完成");
    EXPECT_TRUE(view.questions.empty());
    TempFolder root;
    const std::string cache = JoinPath(root.Path(), kMatting);
    root.Write(JoinPath(kMatting, "job1/frame.png"), "x");
    view.answer = false;
    CleanMattingCacheByHand(view, cache);
    EXPECT_EQ(view.questions, std::vector<std::string>{"将删除抠图缓存中的全部 1 个文件夹，无法恢复。确定吗？"});
    EXPECT_EQ(ListSubfolders(cache, true).size(), 1u);
    view.answer = true;
    CleanMattingCacheByHand(view, cache);
    EXPECT_TRUE(ListSubfolders(cache, true).empty());
    // After a matting clip: no question.
    root.Write(JoinPath(kMatting, "job2/frame.png"), "x");
    CleanMattingCache(view, cache);
    EXPECT_TRUE(ListSubfolders(cache, true).empty());
    // Both questions come from the two calls by hand above, so the automatic cleaning added none.
    EXPECT_EQ(view.questions.size(), 2u);
}

// Whatever folder housekeeping is handed, it deletes only below the editor's own data folder.
TEST(Housekeeping, DeletesNothingOutsideTheEditorsDataFolder) {
    // Slash direction and letter case do not matter. The data folder itself is not inside, with or
    // without a final separator. The ".." entry climbs out to Local\Tencent, and "User Data2"
    // shares only the beginning of the name.
    const std::pair<std::string, bool> paths[] = {
        {"C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data\\Cache\\matting\\job", true},
        {"C:/Users/a/AppData/Local/jianyingpro/user data/Projects/x", true},
        {"C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data", false},
        {"C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data\\", false},
        {"C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data\\..\\..\\Tencent", false},
        {"C:\\Users\\a\\AppData\\Roaming\\Tencent", false},
        {"C:\\JianyingPro\\User Data2\\x", false},
    };
    for (const auto& [path, inside] : paths) EXPECT_EQ(IsInsideEditorData(path), inside) << path;

    TempFolder roaming;
    const std::string other = roaming.Write("Tencent/QQ/config.ini", "keep");
    FakeMainView view;
    ClearDraftBox(view, roaming.Path());
    CleanMattingCache(view, roaming.Path());
    EXPECT_EQ(ReadBytes(other), "keep");
}

TEST(FolderDelete, RefusesRootLikePaths) {
#ifdef _WIN32
    // Blanks around a path must not hide a drive root, and "C:\Windows\.." is a root only once its
    // ".." is resolved.
    const char* paths[] = {"", "   ", "D:", "D:\\", "  C:\\", "C:/", "C:\\Windows\\.."};
#else
    const char* paths[] = {"", "   ", "/", "//", "/tmp/.."};
#endif
    for (const char* path : paths) EXPECT_TRUE(IsProtectedFolderPath(path)) << path;
    TempFolder root;
    EXPECT_FALSE(IsProtectedFolderPath(root.Path()));
}

TEST(FolderDelete, NeverFollowsLinks) {
    TempFolder root, outside;
    const std::string precious = outside.Write("precious.txt", "keep");
    root.Write("victim/file.txt", "x");
    std::error_code ec;
    std::filesystem::create_directory_symlink(ToFsPath(outside.Path()), ToFsPath(JoinPath(root.Path(), "victim/link")),
                                              ec);
    if (ec) GTEST_SKIP() << "no directory links here: " << ec.message();
    DeleteFolderTree(JoinPath(root.Path(), "victim"));
    // The victim folder can only vanish if the link in it was removed as an entry of its own; the
    // file behind the link must survive that.
    EXPECT_FALSE(IsDirectory(JoinPath(root.Path(), "victim")));
    EXPECT_EQ(ReadBytes(precious), "keep");
}

}  // namespace
}  // namespace plemora
