/*
 * Checks how a free file name is found, by placing files in a temporary folder and asking for the
 * next name for "a".
 */
#include "common/paths.h"

#include <gtest/gtest.h>

#include <vector>

#include "temp_folder.h"

namespace plemora {
namespace {

using testing::TempFolder;

TEST(FreeFileName, TheFirstNameNoFileHas) {
    // Numbers start at 2 and the first gap is used: with "a.csv" and "a (3).csv" present the
    // answer is "a (2).csv". With plainFirst false, "a.csv" is not offered even when free.
    struct Case {
        std::vector<std::string> present;
        std::string extension;
        bool plainFirst;
        std::string expected;
    } cases[] = {
        {{}, ".csv", true, "a.csv"},
        {{"a.csv"}, ".csv", true, "a (2).csv"},
        {{"a.csv", "a (2).csv", "a (3).csv"}, ".csv", true, "a (4).csv"},
        {{"a (2).csv"}, ".csv", true, "a.csv"},  // a free plain name comes first, whatever follows it
        {{"a.csv", "a (3).csv"}, ".csv", true, "a (2).csv"},
        {{}, ".csv", false, "a (2).csv"},
        {{"a (2).csv"}, ".csv", false, "a (3).csv"},
        {{"a.csv"}, ".html", true, "a.html"},
        {{"a"}, "", true, "a (2)"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so earlier files take no names.
        TempFolder folder;
        for (const std::string& name : c.present) folder.Write(name, "x");
        EXPECT_EQ(FreeFileName(JoinPath(folder.Path(), "a"), c.extension, c.plainFirst),
                  JoinPath(folder.Path(), c.expected))
            << c.expected;
    }
}

}  // namespace
}  // namespace plemora
