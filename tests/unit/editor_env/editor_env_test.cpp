#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/paths.h"
#include "editor_env/draft_commands.h"
#include "editor_env/draft_list.h"
#include "editor_env/editor_paths.h"
#include "common/folders.h"
#include "fake_main_view.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::TempFolder;

TEST(EditorPaths, RoamingIsReplacedCaseSensitively) {
    struct Case {
        std::string roaming, draftRoot, dataRoot, mattingRoot;
    } cases[] = {
        {"C:\\Users\\张三\\AppData\\Roaming\\",
         "C:\\Users\\张三\\AppData\\Local\\JianyingPro\\User Data\\Projects\\com.lveditor.draft",
         "C:\\Users\\张三\\AppData\\Local\\JianyingPro\\User Data",
         "C:\\Users\\张三\\AppData\\Local\\JianyingPro\\User Data\\Cache\\matting"},
        // No "Roaming\\" to replace (small letters, an XP-style or a redirected folder): no editor folders at
        // all, rather than the roaming folder itself, which housekeeping would then empty.
        {"C:\\Users\\a\\AppData\\roaming\\", "", "", ""},
        {"C:\\Documents and Settings\\a\\Application Data\\", "", "", ""},
        {"\\\\server\\profiles\\a\\", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const EditorPaths paths = DeriveEditorPaths(c.roaming, "C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data");
        EXPECT_EQ(paths.draftRoot, c.draftRoot);
        EXPECT_EQ(paths.editorDataRoot, c.dataRoot);
        EXPECT_EQ(paths.mattingCacheRoot, c.mattingRoot);
        // The log box is told which folder was expected, whenever a roaming folder was found but not used.
        const bool unused = !c.roaming.empty() && c.draftRoot.empty();
        EXPECT_EQ(paths.problem.empty(), !unused) << c.roaming;
        if (unused) {
            EXPECT_NE(paths.problem.find(c.roaming), std::string::npos);
            EXPECT_NE(paths.problem.find("C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data"), std::string::npos);
        }
    }
}

TEST(SortTexts, OrdersByGbkBytes) {
    struct Case {
        std::vector<std::string> in, out;
    } cases[] = {
        {{"b", "A", "a", "10", "9"}, {"10", "9", "A", "a", "b"}},
        {{}, {}},
        {{"x", "草稿", "x", "Z"}, {"Z", "x", "x", "草稿"}},
        // GBK puts 啊 (B0A1) before 一 (D2BB); Unicode has them the other way round.
        {{"一", "啊"}, {"啊", "一"}},
    };
    for (Case& c : cases) {
        SortTexts(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(Drafts, OnlyFoldersWithMetaFileAreListedAndFirstIsSelected) {
    TempFolder root;
    root.Write("带货模板/draft_meta_info.json", "{}");
    root.Write("🎬 表情/draft_meta_info.json", "{}");
    root.Folder("半删除的草稿");
    root.Write("loose.json", "{}");
    root.Write("假的/draft_meta_info.json/inner", "");  // a folder of that name does not count

    std::vector<std::string> names = DraftNames(root.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"带货模板", "🎬 表情"}));

    std::vector<std::string> all = ListSubfolders(root.Path(), true);
    EXPECT_EQ(all.size(), 4u);
    for (const std::string& path : all) EXPECT_TRUE(path.starts_with(root.Path())) << path;

    FakeMainView view;
    ListDrafts(view, root.Path());
    EXPECT_EQ(view.ItemCount(Control::组合框_草稿箱), 2);
    EXPECT_EQ(view.Text(Control::组合框_草稿箱), view.items[Control::组合框_草稿箱][0]);

    // A refresh keeps the chosen draft while it exists, and falls back to the first once it is gone.
    view.SelectItem(Control::组合框_草稿箱, 1);
    const std::string chosen = view.Text(Control::组合框_草稿箱);
    root.Write("半删除的草稿/draft_meta_info.json", "{}");
    ListDrafts(view, root.Path());
    EXPECT_EQ(view.ItemCount(Control::组合框_草稿箱), 3);
    EXPECT_EQ(view.Text(Control::组合框_草稿箱), chosen);
    std::filesystem::remove_all(ToFsPath(JoinPath(root.Path(), chosen)));
    ListDrafts(view, root.Path());
    EXPECT_EQ(view.ItemCount(Control::组合框_草稿箱), 2);
    EXPECT_EQ(view.Text(Control::组合框_草稿箱), view.items[Control::组合框_草稿箱][0]);
}

TEST(Drafts, MissingOrEmptyRootListsNothing) {
    FakeMainView view;
    view.AddItem(Control::组合框_草稿箱, "旧的");
    ListDrafts(view, "");
    EXPECT_EQ(view.ItemCount(Control::组合框_草稿箱), 0);
    EXPECT_EQ(view.Text(Control::组合框_草稿箱), "");
    TempFolder root;
    EXPECT_TRUE(ListSubfolders(JoinPath(root.Path(), "不存在"), true).empty());
}

}  // namespace
}  // namespace plemora
