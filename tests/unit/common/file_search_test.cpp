/*
 * Checks the search for files by pattern, the moves that refuse to overwrite, the test for usable
 * paths and the random helpers. The file tests work on real files in a temporary folder, since
 * matching, letter case and renaming depend on how the code deals with the file system.
 */
#include "common/file_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/random_names.h"
#include "common/path_names.h"
#include "common/text.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// A folder's entries come in no promised order, so both sides of a comparison are sorted first.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(FindFiles, PatternsFilesOnlyAndFullPaths) {
    TempFolder root;
    for (const char* name :
         {"a.mp4", "B.MP4", "c.jpg", "d.jpeg", "e.png", "f.mp4x", "素材 😀.mp4", "noext", ".hidden.mp4"}) {
        root.Write(name, "x");
    }
    root.Folder("x.mp4");  // a folder is never listed
    root.Write("sub/g.mp4", "x");
    // Starts with an entry that must be gone afterwards: a search replaces the list and does not
    // add to it.
    std::vector<std::string> list{"left over"};
    // Four match: B.MP4 because case is ignored, and .hidden.mp4 because a leading dot is nothing
    // special. f.mp4x does not, and sub/g.mp4 lies in a subfolder, which is searched only on
    // request.
    EXPECT_EQ(FindFiles(root.Path(), "*.mp4", list), 4u);
    EXPECT_EQ(Sorted(list), Sorted({"a.mp4", "B.MP4", "素材 😀.mp4", ".hidden.mp4"}));
    // The same pattern twice, in either case: every match twice.
    EXPECT_EQ(FindFiles(root.Path(), "*.mp4|*.MP4", list), 8u);
    EXPECT_EQ(FindFiles(root.Path(), "*.*g", list), 3u);
    EXPECT_EQ(Sorted(list), Sorted({"c.jpg", "d.jpeg", "e.png"}));
    EXPECT_EQ(FindFiles(root.Path(), "?.mp4", list), 2u);
    // Nine is the number of names written by the loop above; both folders and the nested file stay
    // out.
    EXPECT_EQ(FindFiles(root.Path(), "*.*", list), 9u);  // names without a dot too
    // With and without a trailing separator the paths are the same.
    FindFiles(root.Path(), "a.mp4", list, {.fullPaths = true});
    EXPECT_EQ(list, std::vector<std::string>{JoinPath(root.Path(), "a.mp4")});
    FindFiles(root.Path() + kPathSeparator, "a.mp4", list, {.fullPaths = true});
    EXPECT_EQ(list, std::vector<std::string>{JoinPath(root.Path(), "a.mp4")});
    int pumped = 0;
    list.clear();
    // The fifth match is sub/g.mp4. The callback must run at least once per match, but the exact
    // number is left open.
    EXPECT_EQ(FindFiles(root.Path(), "*.mp4", list, {.subfolders = true, .pump = [&] { ++pumped; }}), 5u);
    EXPECT_GE(pumped, 5);
    EXPECT_EQ(FindFiles(JoinPath(root.Path(), "missing"), "*.mp4", list), 0u);
    EXPECT_EQ(FindFiles("", "*.mp4", list), 0u);
}

TEST(RandomLetters, CountsAndCases) {
    // The second argument picks the case: 0 small, 1 capital, 2 both. The mixed text is 200
    // letters long so that finding both cases does not hang on luck.
    const std::string lower = RandomLetters(8, 0), upper = RandomLetters(8, 1), mixed = RandomLetters(200, 2);
    EXPECT_EQ(lower.size(), 8u);
    EXPECT_TRUE(std::all_of(lower.begin(), lower.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    EXPECT_TRUE(std::all_of(upper.begin(), upper.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    // Both ends belong to the range: 3, 4 and 5 give 0, 1 and 2.
    for (int i = 0; i < 100; ++i) EXPECT_LE(RandomBetween(3, 5) - 3, 2u);
}

TEST(Files, MovingNeverReplaces) {
    TempFolder root;
    const std::string a = root.Write("a.mp4", "A"), b = root.Write("b.mp4", "B");
    // The refused move must leave the source too, because a.mp4 is moved to a free name next.
    EXPECT_FALSE(MoveFileTo(a, b));
    EXPECT_EQ(ReadBytes(b), "B");
    EXPECT_TRUE(MoveFileTo(a, JoinPath(root.Path(), "新 名字.mp4")));
    EXPECT_FALSE(FileExists(a));
    EXPECT_FALSE(RenameIfValid(b, JoinPath(root.Path(), "bad?name.mp4")));
    EXPECT_TRUE(FileExists(b));
}

TEST(FileNames, ValidPaths) {
    // validWithExtension is the result when false is passed as the second argument: the name then
    // needs both a stem and an extension. "name", "name." and ".mp4" pass only the looser check.
    struct Case {
        std::string path;
        bool valid, validWithExtension;
    } cases[] = {
        {"\\\\server\\share\\a.mp4", false, false},
        {"C:\\out\\a?b.mp4", false, false},
        {"C:\\out\\", false, false},
        {"1:\\a.mp4", false, false},
        {"c:\\out\\a.mp4", true, true},
        {"C:\\out\\name", true, false},
        {"C:\\out\\name.", true, false},
        {"C:\\out\\.mp4", true, false},
        {"D:/成品/视频 1.mp4", true, true},
        {"C:\\out\\a\"b.mp4", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidFilePath(c.path), c.valid) << c.path;
        EXPECT_EQ(IsValidFilePath(c.path, false), c.validWithExtension) << c.path;
    }
}

}  // namespace
}  // namespace plemora
