#include "batch/batch_journal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/error_text.h"
#include "common/file_search.h"
#include "common/file_tail.h"
#include "common/path_names.h"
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
    TempFolder output, logs, spare;
    BatchJournal journal(Control::超级列表框_单视频, output.Path(), logs.Path(), spare.Path(), "单视频",
                         [&] { return kNoon; });
    const auto report = [&] {
        std::vector<std::string> found;
        EXPECT_EQ(FindFiles(output.Path(), "批量报告-*.csv", found, {.fullPaths = true}), 1u);
        return found.empty() ? std::string() : Report(found[0]);
    };
    journal.StartRow(0);
    journal.SetCell(0, 1, "D:\\素材\\a,b.mp4");
    journal.SetCell(0, 4, "等待视频生成完成");
    EXPECT_TRUE(report().starts_with("序号,视频路径,时长,输出时长,状态,模板,开始时间,结束时间,成品路径,备注,变化\r\n"));
    const std::string started = Rows(report());
    const std::string status = "等待视频生成完成,,";
    const std::string stamp = started.substr(started.find(status) + status.size(), 19);
    EXPECT_EQ(started, ",\"D:\\素材\\a,b.mp4\",,," + status + stamp + ",,,,\r\n");

    journal.SetCell(2, 4, "说 \"好\"");  // row 1 never set: a line of empty fields
    journal.SetCell(0, 4, "成功");
    journal.Remark(0, "导出前移开了已有的文件：x → y");
    journal.Remark(0, "第二件事");
    journal.EndRow(0, "", ClipOutcome::Made);
    EXPECT_EQ(Rows(report()), ",\"D:\\素材\\a,b.mp4\",,,成功,," + stamp + "," + stamp +
                                  ",,导出前移开了已有的文件：x → y；第二件事,\r\n" + ",,,,,,,,,,\r\n" +
                                  ",,,,\"说 \"\"好\"\"\",,,,,,\r\n");
    journal.SetCell(1, 4, "成功");  // the row passed over, set at last: the rows after it follow
    EXPECT_EQ(Rows(report()), ",\"D:\\素材\\a,b.mp4\",,,成功,," + stamp + "," + stamp +
                                  ",,导出前移开了已有的文件：x → y；第二件事,\r\n" + ",,,,成功,,,,,,\r\n" +
                                  ",,,,\"说 \"\"好\"\"\",,,,,,\r\n");
    EXPECT_EQ(journal.EndedRows(), 1);
    EXPECT_EQ(journal.Tally().done, 1);
    EXPECT_EQ(journal.Finish(), "");
    EXPECT_EQ(journal.Notice(), "");
}

// A spreadsheet program keeps the report open against writers while the user looks at it: the batch goes on,
// the rows wait and are written once the file can be written again, or at the end into a file beside it. A
// change costs the same at row 2,000 as at row 1.
TEST(BatchJournal, AReportHeldOpenLosesNoRow) {
    TempFolder output, logs, spare;
    bool held = false;
    std::vector<std::pair<uint64_t, size_t>> writes;  // offset and length of each write that went through
    const ReportWriter writer = [&](const std::string& path, uint64_t offset, std::string_view bytes,
                                    std::string* error) {
        if (held) {
            *error = kFileInUse;
            return false;
        }
        writes.emplace_back(offset, bytes.size());
        return WriteFileFrom(path, offset, bytes, error);
    };
    BatchJournal journal(
        Control::超级列表框_单视频, output.Path(), logs.Path(), spare.Path(), "单视频", [&] { return kNoon; }, writer);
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
    EXPECT_NE(ReadBytes(dayLogs[0]).find("报告文件暂时无法写入：" + journal.ReportPath() + "（正被其他程序打开）"),
              std::string::npos)
        << ReadBytes(dayLogs[0]);
    EXPECT_EQ(journal.Notice(), "报告文件被其他程序占用，已另存为：" + beside);
    EXPECT_TRUE(std::filesystem::is_empty(ToFsPath(spare.Path())));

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

namespace plemora {
namespace {

std::string DayLog(const TempFolder& logs) {
    std::vector<std::string> found;
    FindFiles(logs.Path(), "*.log", found, {.fullPaths = true});
    return found.empty() ? std::string() : ReadBytes(found[0]);
}

// Only another program's hold is waited out. A folder that takes no file, a full disk, a drive gone: the report
// goes at once, whole, into the spare folder under its own name, the later rows follow it there, and the end says
// where and why.
TEST(BatchJournal, AReportTheOutputFolderWillNotTakeGoesWholeIntoTheSpareFolder) {
    const std::string kOther = "系统错误（代码 1117）";
    const std::pair<std::string_view, bool> cases[] = {
        {kFileInUse, false}, {kNoWritePermission, true}, {kDiskFull, true}, {kPathMissing, true}, {kOther, true}};
    for (const auto& [reason, moves] : cases) {
        SCOPED_TRACE(reason);
        TempFolder output, logs, spare;
        bool refused = false;
        const ReportWriter writer = [&](const std::string& path, uint64_t offset, std::string_view bytes,
                                        std::string* error) {
            if (refused && path.starts_with(output.Path())) {
                *error = reason;
                return false;
            }
            return WriteFileFrom(path, offset, bytes, error);
        };
        BatchJournal journal(
            Control::超级列表框抠图, output.Path(), logs.Path(), spare.Path(), "抠图", [&] { return kNoon; }, writer);
        const std::string own = journal.ReportPath();
        const auto row = [&](int i) {
            journal.StartRow(i);
            journal.SetCell(i, 0, std::to_string(i + 1) + "/3");
            journal.EndRow(i, "", ClipOutcome::NotMade);
        };
        row(0);
        refused = true;
        row(1);
        const std::string moved = JoinPath(spare.Path(), FileNameOf(own, true));
        EXPECT_EQ(journal.ReportPath(), moves ? moved : own);
        row(2);
        const std::string finished = journal.Finish();
        const std::string whole = moves ? moved : finished;
        EXPECT_EQ(finished, moves ? "" : JoinPath(output.Path(), FileNameOf(own) + " (2).csv"));
        const std::string text = Report(whole);
        EXPECT_TRUE(text.starts_with("序号,视频路径,时长,输出时长,状态,开始时间")) << text;
        for (const char* line : {"\r\n1/3,", "\r\n2/3,", "\r\n3/3,"})
            EXPECT_NE(text.find(line), std::string::npos) << text;
        if (moves) {
            EXPECT_EQ(journal.Notice(),
                      "报告文件无法写入保存文件夹（" + std::string(reason) + "），已保存到：" + moved);
            EXPECT_NE(
                DayLog(logs).find("报告文件无法写入：" + own + "（" + std::string(reason) + "），改为保存到：" + moved),
                std::string::npos)
                << DayLog(logs);
        } else {
            EXPECT_EQ(journal.Notice(), "报告文件被其他程序占用，已另存为：" + finished);
        }
    }
}

// On the disk itself: the output folder goes away in the middle of the batch (a drive taken out), and the rows
// are in the spare folder; with the spare folder out of reach too, the end says both failures.
TEST(BatchJournal, AReportWithNowhereToGoIsToldWithBothReasons) {
    TempFolder root, logs;
    const std::string output = root.Folder("成品"), spare = root.Folder("数据/报告");
    {
        BatchJournal journal(Control::超级列表框_单视频, output, logs.Path(), spare, "单视频", [&] { return kNoon; });
        journal.StartRow(0);
        std::filesystem::remove_all(ToFsPath(output));
        journal.SetCell(0, 4, "成功");
        EXPECT_EQ(journal.Finish(), "");
        EXPECT_TRUE(journal.ReportPath().starts_with(spare)) << journal.ReportPath();
        EXPECT_NE(Report(journal.ReportPath()).find(",成功,"), std::string::npos);
        EXPECT_EQ(journal.Notice(), "报告文件无法写入保存文件夹（路径不存在），已保存到：" + journal.ReportPath());
    }
    root.Write("不是文件夹", "x");
    const std::string unreachable = JoinPath(JoinPath(root.Path(), "不是文件夹"), "报告");
    BatchJournal journal(Control::超级列表框_单视频, output, logs.Path(), unreachable, "单视频", [&] { return kNoon; });
    const std::string own = journal.ReportPath();
    journal.StartRow(0);
    EXPECT_EQ(journal.Finish(), "");
    const std::string notice = journal.Notice();
    EXPECT_TRUE(notice.starts_with("报告文件无法写入：" + own + "（路径不存在），另存也失败：" +
                                   JoinPath(unreachable, FileNameOf(own, true)) + "（路径不存在）"))
        << notice;
    EXPECT_NE(DayLog(logs).find(notice), std::string::npos);
}

}  // namespace
}  // namespace plemora
