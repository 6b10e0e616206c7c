#include "batch/batch_journal.h"

#include <gtest/gtest.h>

#include "batch/file_search.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// Every change rewrites the report whole, each row as it stands now: a row changed again, a row passed over
// and set later, and fields that need quoting.
TEST(BatchJournal, TheReportAlwaysHoldsEveryRowAsItStands) {
    TempFolder output, logs;
    const auto noon = std::chrono::system_clock::from_time_t(1'700'000'000);
    BatchJournal journal(Control::超级列表框_单视频, output.Path(), logs.Path(), "单视频", [&] { return noon; });
    const auto report = [&] {
        std::vector<std::string> found;
        EXPECT_EQ(FindFiles(output.Path(), "批量报告-*.csv", found, {.fullPaths = true}), 1u);
        return found.empty() ? std::string() : ReadBytes(found[0]).substr(3);  // after the BOM
    };
    journal.StartRow(0);
    journal.SetCell(0, 1, "D:\\素材\\a,b.mp4");
    journal.SetCell(0, 4, "等待视频生成完成");
    const std::string started = report().substr(report().find("\r\n") + 2);
    const std::string status = "等待视频生成完成,";
    const std::string stamp = started.substr(started.find(status) + status.size(), 19);
    EXPECT_EQ(started, ",\"D:\\素材\\a,b.mp4\",,," + status + stamp + ",,\r\n");

    journal.SetCell(2, 4, "说 \"好\"");  // row 1 never set: a line of empty fields
    journal.SetCell(0, 4, "成功");
    journal.EndRow(0, "");
    const std::string text = report();
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), ",\"D:\\素材\\a,b.mp4\",,,成功," + stamp + "," + stamp + ",\r\n" +
                                                      ",,,,,,,\r\n" + ",,,,\"说 \"\"好\"\"\",,,\r\n");
    EXPECT_EQ(journal.EndedRows(), 1);
    EXPECT_EQ(journal.Tally().done, 1);
}

}  // namespace
}  // namespace plemora
