// What a batch leaves besides its products: a report of its rows in the output folder, kept up to date at every
// change, and a line for every row change and editor action in the day's log file. A report the output folder
// will not take goes into the program's own data folder instead, so that no row is ever lost.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/controls.h"

namespace plemora {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// Writes `bytes` into the report from `offset` on, cutting it there; false with why (error_text.h's words) in
// `error` when it could not.
using ReportWriter =
    std::function<bool(const std::string& path, uint64_t offset, std::string_view bytes, std::string* error)>;

// How a clip of a batch ended: what the report's counts, the taskbar and the end balloon go by.
// Stopped: the user's stop (or the night's) came before its product was collected. NotReached: the batch
// stopped before the clip.
enum class ClipOutcome { NotMade, Made, Skipped, Stopped, NotReached };
// The row's status for the outcome: "成功", "已有成品，跳过", "失败", "已停止", "未处理（批量已停止）".
std::string_view OutcomeStatus(ClipOutcome outcome);

struct BatchTally {
    int done = 0, failed = 0, skipped = 0, stopped = 0, notReached = 0;
    void Add(ClipOutcome outcome);
};
// "完成 3 个，失败 1 个，已停止 1 个，未处理 2 个，跳过 0 个": the stopped and the unreached only when there are any.
std::string CountsText(const BatchTally& tally);

inline constexpr int kMostJournalColumns = 7;

// A row as the journal holds it.
struct JournalRow {
    std::string cells[kMostJournalColumns];
    std::string started, ended, product, remarks;
    bool isEnded = false;
    ClipOutcome outcome = ClipOutcome::NotMade;
};

class BatchJournal {
public:
    // The report is "<outputFolder>\批量报告-<YYYYMMDD-HHMMSS>.csv" of the batch's start, its first columns
    // those of `list`; the log lines go to "<logFolder>\<YYYY-MM-DD>.log", prefixed with `batchName`. A report
    // that cannot be written there for any other reason than another program holding it goes, whole and from
    // then on, into `spareFolder` under the same name. `writer` writes the report (the file system's when empty).
    BatchJournal(Control list, std::string_view outputFolder, std::string logFolder, std::string spareFolder,
                 std::string batchName, Clock clock = std::chrono::system_clock::now, ReportWriter writer = {});

    // Rows count from 0; a row starts now.
    void StartRow(int row);
    // A change of the status column (whatever the list calls it) is logged too.
    void SetCell(int row, int column, std::string_view text);
    // A remark on the row: added to the report's last column, and a line in the day's log. An empty one is none.
    void Remark(int row, std::string_view text);
    // Of the whole batch: a line in the day's log as it is, and a remark on the report's first row.
    void Headline(std::string_view text);
    // The row's end time, its outcome, and its product's path when the product exists.
    void EndRow(int row, std::string_view product, ClipOutcome outcome);
    void Log(std::string_view text);
    // At the batch's end. A report that could not be written since some change (another program kept it open)
    // is written whole into a new file beside it, or else in the spare folder; returns that file's path, empty
    // when ReportPath() is up to date.
    std::string Finish();
    // What the end tells the user when the report is not whole where it belongs: why, and where it is. Empty
    // when it is.
    std::string Notice() const;

    // Where the report is written: in the output folder, or in the spare folder once that would not take it.
    std::string ReportPath() const;
    const std::string& SpareFolder() const { return spareFolder_; }
    int EndedRows() const;
    // Every row by its outcome; one not ended yet counts as not reached.
    BatchTally Tally() const;
    bool AnyFailed() const { return Tally().failed > 0; }
    // Every row as it stands, by the journal's row.
    std::vector<JournalRow> Rows() const;
    // One cell of a row; empty for a row not there.
    std::string Cell(int row, int column) const;
    const std::string& BatchName() const { return batchName_; }
    // "<logFolder>\<YYYY-MM-DD>", beside the day's log file.
    std::string DayFolder() const;
    std::chrono::system_clock::time_point Now() const { return clock_(); }

private:
    static constexpr int kMostColumns = kMostJournalColumns;
    static_assert(std::ranges::all_of(kListColumns, [](const ListColumnEntry& c) {
                      return std::ranges::count(kListColumns, c.list, &ListColumnEntry::list) <= kMostColumns;
                  }),
                  "a row holds every column of its list");
    struct Row : JournalRow {
        std::string line;  // as the report has it
        uint64_t end = 0;  // where the line ends in the file, once written
    };
    Row& At(int row);
    void Render(Row& row) const;
    // Renders the row and writes the report from the first row the file does not hold as it stands.
    void Changed(Row& row);
    bool WriteFrom(size_t first);
    bool MoveToSpare(const std::string& why);
    std::string Whole() const;
    void LogLocked(std::string_view text);
    std::string Stamp(const char* format) const;

    Clock clock_;
    ReportWriter writer_;
    std::string header_, reportPath_, logFolder_, spareFolder_, batchName_;
    std::string ownPath_;    // in the output folder
    std::string lastError_;  // why the last write failed
    std::string ownError_;   // why the last write into the output folder failed
    std::string notice_;
    int columns_ = 0;  // the list's
    int leading_ = 0;  // those before the report's own: the list's columns after remarks come last
    mutable std::mutex mutex_;
    std::vector<Row> rows_;
    size_t unwritten_ = 0;  // the first row whose line the file does not hold as it stands
    bool started_ = false;  // the file holds the header
    bool blocked_ = false;  // the last write failed
    bool moved_ = false;    // to the spare folder
};

// A CSV field as spreadsheet programs read it back: quoted when it holds a comma, quote or line end.
std::string CsvField(std::string_view text);

}  // namespace plemora
