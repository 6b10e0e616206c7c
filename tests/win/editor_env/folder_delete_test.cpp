// Folder deletion on Windows: links and junctions.
#include "editor_env/folder_delete.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// The link inside victim points at a second temporary folder, so a deletion that walked through it
// would take precious.txt along.
TEST(FolderDeleteOnWindows, ADirectoryLinkIsRemovedNotFollowed) {
    TempFolder root, outside;
    const std::string precious = outside.Write("precious.txt", "keep");
    root.Write("victim\\file.txt", "x");
    const std::string link = JoinPath(root.Path(), "victim\\link");
    // Some systems refuse links to unprivileged processes even with the flag; that skips the test
    // rather than failing it.
    if (!CreateSymbolicLinkW(Wide(link).c_str(), Wide(outside.Path()).c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        GTEST_SKIP() << "this system makes no directory links: " << GetLastError();
    }
    DeleteFolderTree(JoinPath(root.Path(), "victim"));
    // A directory goes only once empty, so the link itself must be gone too.
    EXPECT_FALSE(IsDirectory(JoinPath(root.Path(), "victim")));
    EXPECT_EQ(ReadBytes(precious), "keep");
}

}  // namespace
}  // namespace plemora
