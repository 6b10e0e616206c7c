/*
 * Holds the table of settings against the things that must agree with it: the README's text, the
 * table's own rule of one row per section and key, and the limits LoadSettings gives when there is
 * no file. A row added without a README entry or a help text fails here.
 */
#include "app/settings_table.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "app/settings.h"
#include "common/paths.h"
#include "temp_folder.h"
#include "ui_driver/editor_scripts.h"

namespace plemora {
namespace {

using testing::TempFolder;

// The README's section on the settings file, up to the next section.
std::string ReadmeSettingsSection() {
    // Read in binary, so the searches below meet the line ends as stored; the heading has to be
    // followed directly by a line feed.
    std::ifstream in(std::string(PLEMORA_SOURCE_TREE) + "/README.md", std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    const size_t start = text.find("\n## The settings file\n");
    if (start == std::string::npos) return {};
    // Starts one past the heading found, which would otherwise match itself. A "###" heading does
    // not end the section, as the pattern wants a blank after two signs.
    const size_t end = text.find("\n## ", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(SettingsTable, TheReadmeNamesEveryKey) {
    const std::string section = ReadmeSettingsSection();
    ASSERT_FALSE(section.empty()) << "README.md has no section \"## The settings file\"";
    for (const SettingRow& row : SettingsTable()) {
        // With the backquotes on both sides, a key that is part of a longer one is not taken as
        // named.
        const std::string quoted = "`" + std::string(row.key) + "`";
        EXPECT_NE(section.find(quoted), std::string::npos) << "[" << row.section << "] " << row.key;
        EXPECT_NE(section.find("[" + std::string(row.section) + "]"), std::string::npos) << row.section;
    }
}

TEST(SettingsTable, EachKeyOnceInItsSection) {
    // Keyed by section and key together: one name may stand in two sections, but a repeat within
    // one makes emplace report false.
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const SettingRow& row : SettingsTable()) {
        EXPECT_FALSE(row.section.empty()) << row.key;
        EXPECT_FALSE(row.help.empty()) << row.key;
        EXPECT_TRUE(seen.emplace(row.section, row.key).second) << "[" << row.section << "] " << row.key;
    }
}

// The batch's limits are the table's defaults when the file has none.
TEST(SettingsTable, TheLimitsDefaultsAreTheBatchs) {
    TempFolder run;
    const WaitLimits limits = LoadSettings(JoinPath(run.Path(), "setsoft.ini")).limits;
    const std::pair<const SettingRow*, int> rows[] = {{&setting::kOpenLimit, limits.openSeconds},
                                                      {&setting::kRecognitionLimit, limits.recognitionSeconds},
                                                      {&setting::kExportLimit, limits.exportSeconds},
                                                      {&setting::kCloseLimit, limits.closeSeconds}};
    for (const auto& [row, seconds] : rows) {
        int parsed = 0;
        // The fallback is text; if it does not start with a number, parsed stays 0 and the
        // comparison shows it.
        std::from_chars(row->fallback.data(), row->fallback.data() + row->fallback.size(), parsed);
        EXPECT_EQ(parsed, seconds) << row->key;
    }
}

}  // namespace
}  // namespace plemora
