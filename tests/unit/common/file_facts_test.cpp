// A file's creation time, size and openness, as the export's checks ask them.
#include "common/file_facts.h"

#include <gtest/gtest.h>

#include "common/file_search.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

TEST(FileFacts, SizeCreationTimeAndOpenness) {
    TempFolder folder;
    const auto before = std::chrono::system_clock::now();
    const std::string path = folder.Write("成品 😀.mp4", std::string(70'001, 'x'));
    const auto after = std::chrono::system_clock::now();
    EXPECT_EQ(FileSizeOf(path), 70'001u);
    EXPECT_EQ(FileSizeOf(folder.Write("空.mp4")), 0u);
    const auto created = FileCreationTime(path);
    ASSERT_TRUE(created.has_value());
    // File systems keep times coarser than the clock.
    EXPECT_GE(*created, before - 2s);
    EXPECT_LE(*created, after + 2s);
    EXPECT_TRUE(OpensWithoutWriters(path));

    // A rename keeps when the file was made.
    const std::string moved = JoinPath(folder.Path(), "改名.mp4");
    std::filesystem::rename(ToFsPath(path), ToFsPath(moved));
    EXPECT_EQ(FileCreationTime(moved), created);
    EXPECT_EQ(FileSizeOf(moved), 70'001u);

    for (const std::string& absent : {path, JoinPath(folder.Path(), "没有\\的.mp4")}) {
        EXPECT_FALSE(FileCreationTime(absent).has_value()) << absent;
        EXPECT_FALSE(FileSizeOf(absent).has_value()) << absent;
        EXPECT_FALSE(OpensWithoutWriters(absent)) << absent;
    }
    EXPECT_FALSE(FileSizeOf(folder.Folder("文件夹")).has_value());
}

}  // namespace
}  // namespace plemora
