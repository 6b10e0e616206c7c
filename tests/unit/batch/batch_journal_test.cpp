#include "batch/batch_journal.h"

#include <gtest/gtest.h>

#include "common/file_search.h"
#include "common/file_tail.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

const auto kNoon = std::chrono::system_clock::from_time_t(1'700'000'000);

std::string Report(const std::string& path) { return ReadBytes(path).substr(3); }  // after the BOM
std::string Rows(const std::string& text) { return text.substr(text.find("\r\n") + 2); }

// Every change leaves the report with every row as it stands: a row changed again, a row passed over and set
// later, fields that need quoting, and remarks added to a row.
TEST(BatchJournal, TheReportAlwaysHoldsEveryRowAsItStands) {
    TempFolder output, logs;
    BatchJournal journal(Control::超级列表框_单视频, output.Path(), logs.Path(), "单视频", [&] { return kNoon; });
    const auto report = [&] {
        std::vector<std::string> found;
        EXPECT_EQ(FindFiles(output.Path(), "批量报告-*.csv", found, {.fullPaths = true}), 1u);
        return found.empty() ? std::string() : Report(found[0]);
    };
    journal.StartRow(0);
    journal.SetCell(0, 1, "D:\\素材\\a,b.mp4");
    journal.SetCell(0, 4, "等待视频生成完成");
    EXPECT_TRUE(report().starts_with("序号,视频路径,时长,输出时长,状态,模板,开始时间,结束时间,成品路径,备注\r\n"));
    const std::string started = Rows(report());
    const std::string status = "等待视频生成完成,,";
    const std::string stamp = started.substr(started.find(status) + status.size(), 19);
    EXPECT_EQ(started, ",\"D:\\素材\\a,b.mp4\",,," + status + stamp + ",,,\r\n");

    journal.SetCell(2, 4, "说 \"好\"");  // row 1 never set: a line of empty fields
    journal.SetCell(0, 4, "成功");
    journal.Remark(0, "导出前移开了已有的文件：x → y");
    journal.Remark(0, "第二件事");
    journal.EndRow(0, "", ClipOutcome::Made);
    EXPECT_EQ(Rows(report()), ",\"D:\\素材\\a,b.mp4\",,,成功,," + stamp + "," + stamp +
                                  ",,导出前移开了已有的文件：x → y；第二件事\r\n" + ",,,,,,,,,\r\n" +
                                  ",,,,\"说 \"\"好\"\"\",,,,,\r\n");
    journal.SetCell(1, 4, "成功");  // the row passed over, set at last: the rows after it follow
    EXPECT_EQ(Rows(report()), ",\"D:\\素材\\a,b.mp4\",,,成功,," + stamp + "," + stamp +
                                  ",,导出前移开了已有的文件：x → y；第二件事\r\n" + ",,,,成功,,,,,\r\n" +
                                  ",,,,\"说 \"\"好\"\"\",,,,,\r\n");
    EXPECT_EQ(journal.EndedRows(), 1);
    EXPECT_EQ(journal.Tally().done, 1);
    EXPECT_EQ(journal.Finish(), "");
}

// A spreadsheet program keeps the report open against writers while the user looks at it: the batch goes on,
// the rows wait and are written once the file can be written again, or at the end into a file beside it. A
// change costs the same at row 2,000 as at row 1.
TEST(BatchJournal, AReportHeldOpenLosesNoRow) {
    TempFolder output, logs;
    bool held = false;
    std::vector<std::pair<uint64_t, size_t>> writes;  // offset and length of each write that went through
    const ReportWriter writer = [&](const std::string& path, uint64_t offset, std::string_view bytes) {
        if (held) return false;
        writes.emplace_back(offset, bytes.size());
        return WriteFileFrom(path, offset, bytes);
    };
    BatchJournal journal(
        Control::超级列表框_单视频, output.Path(), logs.Path(), "单视频", [&] { return kNoon; }, writer);
    const auto row = [&](int i, std::string_view status) {
        journal.StartRow(i);
        journal.SetCell(i, 0, std::to_string(i + 1) + "/9");
        journal.SetCell(i, 4, status);
        journal.EndRow(i, "", ClipOutcome::NotMade);
    };
    row(0, "成功");
    held = true;
    row(1, "失败");
    row(2, "成功");
    const std::string whileHeld = Report(journal.ReportPath());
    EXPECT_EQ(std::count(whileHeld.begin(), whileHeld.end(), '\n'), 2);  // the header and the first row
    held = false;
    row(3, "成功");
    const std::string all = Report(journal.ReportPath());
    for (const char* line : {"\r\n1/9,", "\r\n2/9,", "\r\n3/9,", "\r\n4/9,"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;

    held = true;
    row(4, "成功");
    const std::string beside = journal.Finish();
    ASSERT_FALSE(beside.empty());
    EXPECT_TRUE(beside.ends_with(" (2).csv")) << beside;
    const std::string saved = Report(beside);
    EXPECT_TRUE(saved.starts_with(all));
    EXPECT_NE(saved.find("\r\n5/9,"), std::string::npos);
    EXPECT_EQ(Report(journal.ReportPath()), all);  // the held file itself is left as it was
    std::vector<std::string> dayLogs;
    ASSERT_EQ(FindFiles(logs.Path(), "*.log", dayLogs, {.fullPaths = true}), 1u);
    EXPECT_NE(ReadBytes(dayLogs[0]).find("已另存为：" + beside), std::string::npos);

    // Thousands of rows: each change writes its own row, at the end of the file.
    held = false;
    for (int i = 5; i < 2000; ++i) row(i, "成功");
    writes.clear();
    journal.SetCell(1999, 4, "失败");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_LT(writes[0].second, 100u);
    EXPECT_EQ(writes[0].first + writes[0].second, std::filesystem::file_size(ToFsPath(journal.ReportPath())));
}

}  // namespace
}  // namespace plemora
