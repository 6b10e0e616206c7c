#include "common/row_statuses.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/paths.h"
#include "temp_folder.h"

namespace plemora {
namespace {

std::string Untagged(const std::string& html) {
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), "");
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    return text;
}

struct GuideRow {
    std::vector<std::string> statuses;  // each a status, or the start of one ("…" taken off)
    std::string advice;
};

// The guide's table of statuses: a row's first cell names one or more statuses ("A / B"; a second one without
// its own "：" shares the first one's part before it), its last cell what to do.
std::vector<GuideRow> GuideRows(std::string* steps) {
    std::ifstream in(ToFsPath(JoinPath(testing::HostPathForWine(PLEMORA_SOURCE_TREE), "docs/使用说明.html")),
                     std::ios::binary);
    const std::string guide(std::istreambuf_iterator<char>(in), {});
    const size_t section = guide.find("id=\"status\"");
    const size_t end = guide.find("</table>", section);
    if (section == std::string::npos || end == std::string::npos) return {};
    const std::string table = guide.substr(section, end - section);
    if (const size_t at = guide.find("<p id=\"steps\">", end); at != std::string::npos)
        *steps = Untagged(guide.substr(at, guide.find("</p>", at) - at));
    std::vector<GuideRow> rows;
    const std::regex row(R"(<tr><td>(.*?)</td><td>.*?</td>\s*<td>(.*?)</td></tr>)");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
        GuideRow r;
        r.advice = Untagged((*it)[2]);
        std::string names = Untagged((*it)[1]);
        std::string shared;
        for (size_t from = 0; from <= names.size();) {
            const size_t to = std::min(names.find(" / ", from), names.size());
            std::string name = names.substr(from, to - from);
            if (const size_t colon = name.find("："); colon != std::string::npos) {
                shared = name.substr(0, colon + std::string("：").size());
            } else if (!shared.empty()) {
                name = shared + name;
            }
            if (const size_t dots = name.find("…"); dots != std::string::npos) name.erase(dots);
            r.statuses.push_back(name);
            from = to + 3;
        }
        rows.push_back(r);
    }
    return rows;
}

// A guide row is an entry's when one of its statuses starts with the entry's start, or is the start of it.
bool Names(const GuideRow& row, std::string_view start) {
    for (const std::string& name : row.statuses)
        if (std::string_view(name).starts_with(start) || start.starts_with(name)) return true;
    return false;
}

// Each status a row can end with is in the guide's table, with the same words for what to do, and the guide's
// table names no status the program does not write; the steps a row shows are listed there too.
TEST(RowStatuses, TheGuideExplainsEachInTheSameWords) {
    std::string steps;
    const std::vector<GuideRow> rows = GuideRows(&steps);
    ASSERT_GE(rows.size(), 20u);
    for (const status::Entry& entry : status::kEntries) {
        SCOPED_TRACE(std::string(entry.statusPrefix));
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const GuideRow& r) {
            return Names(r, entry.statusPrefix);
        });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->advice, entry.html.empty() ? "—" : Untagged(std::string(entry.html)));
    }
    for (const GuideRow& row : rows) {
        for (const std::string& name : row.statuses) {
            const bool known = std::any_of(std::begin(status::kEntries), std::end(status::kEntries),
                                           [&](const status::Entry& e) { return Names(GuideRow{{name}, {}}, e.statusPrefix); });
            EXPECT_TRUE(known) << name;
        }
    }
    for (const std::string_view step : status::kSteps) EXPECT_NE(steps.find(step), std::string::npos) << step;
}

}  // namespace
}  // namespace plemora
