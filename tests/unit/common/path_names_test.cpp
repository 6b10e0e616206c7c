/*
 * Checks FileNameOf and FileExtensionOf against one table of paths with both kinds of slash, dots
 * in folder names and missing extensions.
 */
#include "common/path_names.h"

#include <gtest/gtest.h>

namespace plemora {
namespace {

TEST(FileNames, TheSystemsMeaning) {
    struct Case {
        std::string path, name, nameWithExtension, extension;
    } cases[] = {
        {"C:\\a\\b.c.mp4", "b.c", "b.c.mp4", ".mp4"},
        {"C:\\a\\", "", "", ""},
        {"C:\\a\\noext", "noext", "noext", ""},
        {"D:/素材/模板/片段1.mp4", "片段1", "片段1.mp4", ".mp4"},
        {"C:\\a.b\\c", "c", "c", ""},
        {"C:\\a\\x.my file", "x.my file", "x.my file", ""},  // a blank after the dot: no extension
        {"C:\\a\\.mp4", "", ".mp4", ".mp4"},
        {"name.", "name", "name.", "."},
    };
    // In each row, name plus extension gives the full name: ".mp4" leaves an empty name, and
    // "name." has the dot alone as extension.
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(FileNameOf(c.path, true), c.nameWithExtension) << c.path;
        EXPECT_EQ(FileExtensionOf(c.path), c.extension) << c.path;
    }
}

}  // namespace
}  // namespace plemora
