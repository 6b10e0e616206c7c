/*
 * Checks that a file's bytes come back unchanged, and that an empty file reads differently from
 * one that cannot be read.
 */
#include "common/whole_file.h"

#include <gtest/gtest.h>

#include "common/paths.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::TempFolder;

TEST(ReadWholeFile, BytesAsTheyAreOrNothing) {
    TempFolder folder;
    const std::string bytes("\xEF\xBB\xBF{\"a\":1}\r\n\0\xFF", 13);
    EXPECT_EQ(ReadWholeFile(folder.Write("a.json", bytes)), bytes);
    EXPECT_EQ(ReadWholeFile(folder.Write("empty.json")), "");
    EXPECT_EQ(ReadWholeFile(JoinPath(folder.Path(), "missing.json")), std::nullopt);
    EXPECT_EQ(ReadWholeFile(folder.Folder("folder.json")), std::nullopt);
    // The callback supplies the destination once the size is known, so a missing file has to fail
    // before it runs.
    EXPECT_FALSE(ReadWholeFileInto(JoinPath(folder.Path(), "missing.json"), [](size_t) -> char* {
        ADD_FAILURE() << "room asked for a file that is not there";
        return nullptr;
    }));
}

}  // namespace
}  // namespace plemora
