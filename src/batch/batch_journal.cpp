#include "batch/batch_journal.h"

#include <fstream>

#include "batch/batch_runs.h"
#include "common/error_text.h"
#include "common/file_tail.h"
#include "common/local_time.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/row_statuses.h"
#include "common/text_file.h"

namespace plemora {
namespace {

constexpr int kStatusColumn = static_cast<int>(BatchColumn::Status);
static_assert(kStatusColumn == static_cast<int>(SubtitleColumn::Note), "the status is the fifth column of every list");
constexpr char kBom[] = "\xEF\xBB\xBF";

// "<stem> (2).csv" and on beside `path`: a name no file has.
std::string FreeSibling(const std::string& path) {
    return FreeFileName(std::string_view(path).substr(0, path.size() - 4),
                        std::string_view(path).substr(path.size() - 4), false);
}

// The report's own name in `folder`, or "<stem> (2).csv" and on when taken.
std::string FreeIn(const std::string& folder, const std::string& path) {
    const std::string name = FileNameOf(path, true);
    return FreeFileName(JoinPath(folder, std::string_view(name).substr(0, name.size() - 4)), ".csv");
}

}  // namespace

std::string_view OutcomeStatus(ClipOutcome outcome) {
    switch (outcome) {
        case ClipOutcome::Made:
            return status::kDone;
        case ClipOutcome::Skipped:
            return status::kSkipped;
        case ClipOutcome::Stopped:
            return status::kStopped;
        case ClipOutcome::NotReached:
            return status::kNotReached;
        case ClipOutcome::NotMade:
            break;
    }
    return status::kFailed;
}

void BatchTally::Add(ClipOutcome outcome) {
    switch (outcome) {
        case ClipOutcome::Made:
            ++done;
            break;
        case ClipOutcome::Skipped:
            ++skipped;
            break;
        case ClipOutcome::Stopped:
            ++stopped;
            break;
        case ClipOutcome::NotReached:
            ++notReached;
            break;
        case ClipOutcome::NotMade:
            ++failed;
            break;
    }
}

std::string CountsText(const BatchTally& tally) {
    std::string text = "完成 " + std::to_string(tally.done) + " 个，失败 " + std::to_string(tally.failed) + " 个，";
    if (tally.stopped > 0) text += "已停止 " + std::to_string(tally.stopped) + " 个，";
    if (tally.notReached > 0) text += "未处理 " + std::to_string(tally.notReached) + " 个，";
    return text + "跳过 " + std::to_string(tally.skipped) + " 个";
}

std::string CsvField(std::string_view text) {
    // Only a comma, a quote or a line break needs quoting. The text a"b,c becomes "a""b,c", with
    // the inner quote doubled.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

BatchJournal::BatchJournal(Control list, std::string_view outputFolder, std::string logFolder, std::string spareFolder,
                           std::string batchName, Clock clock, ReportWriter writer)
    : clock_(std::move(clock)),
      writer_(std::move(writer)),
      logFolder_(std::move(logFolder)),
      spareFolder_(std::move(spareFolder)),
      batchName_(std::move(batchName)) {
    if (!writer_) {
        writer_ = [](const std::string& path, uint64_t offset, std::string_view bytes, std::string* error) {
            return WriteFileFrom(path, offset, bytes, error);
        };
    }
    header_ = kBom;
    std::string trailing;
    for (const ListColumnEntry& column : kListColumns) {
        if (column.list != list) continue;
        if (column.afterRemarks) {
            trailing += "," + std::string(column.title);
        } else {
            header_ += std::string(column.title) + ",";
            leading_ = columns_ + 1;
        }
        ++columns_;
    }

    header_ += "开始时间,结束时间,成品路径,备注" + trailing + "\r\n";
    reportPath_ = ownPath_ = JoinPath(outputFolder, "批量报告-" + Stamp("%Y%m%d-%H%M%S") + ".csv");
}

std::string BatchJournal::ReportPath() const {
    std::lock_guard lock(mutex_);
    return reportPath_;
}

std::string BatchJournal::Notice() const {
    std::lock_guard lock(mutex_);
    return notice_;
}

std::string BatchJournal::Stamp(const char* format) const { return FormatLocalTime(clock_(), format); }

// May resize rows_, so a reference from an earlier call must not be used after this one. With 2
// rows present, asking for row 5 makes 6 and sets unwritten_ to at most 2.
BatchJournal::Row& BatchJournal::At(int row) {
    if (rows_.size() <= static_cast<size_t>(row)) {
        // Rows passed over are lines of empty fields, written from the first of them.
        unwritten_ = std::min(unwritten_, rows_.size());
        rows_.resize(static_cast<size_t>(row) + 1);
    }
    return rows_[static_cast<size_t>(row)];
}

void BatchJournal::StartRow(int row) {
    std::lock_guard lock(mutex_);
    Row& r = At(row);
    r.started = Stamp("%Y-%m-%d %H:%M:%S");
    Changed(r);
}

void BatchJournal::SetCell(int row, int column, std::string_view text) {
    if (column < 0 || column >= columns_) return;
    std::lock_guard lock(mutex_);
    Row& r = At(row);
    // The same text again costs neither a write nor a second log line. Rows that At has just added
    // stay pending, and the next change or Finish writes them.
    if (r.cells[column] == text) return;
    r.cells[column] = text;
    Changed(r);
    if (column == kStatusColumn) LogLocked("第 " + std::to_string(row + 1) + " 个视频：" + std::string(text));
}

void BatchJournal::Remark(int row, std::string_view text) {
    if (row < 0 || text.empty()) return;
    std::lock_guard lock(mutex_);
    Row& r = At(row);
    r.remarks += (r.remarks.empty() ? "" : "；") + std::string(text);
    Changed(r);
    LogLocked("第 " + std::to_string(row + 1) + " 个视频：" + std::string(text));
}

void BatchJournal::Headline(std::string_view text) {
    if (text.empty()) return;
    std::lock_guard lock(mutex_);
    Row& r = At(0);
    r.remarks += (r.remarks.empty() ? "" : "；") + std::string(text);
    Changed(r);
    LogLocked(text);
}

void BatchJournal::EndRow(int row, std::string_view product, ClipOutcome outcome) {
    std::lock_guard lock(mutex_);
    Row& r = At(row);
    r.outcome = outcome;
    // A clip never reached has no times.
    if (outcome != ClipOutcome::NotReached) r.ended = Stamp("%Y-%m-%d %H:%M:%S");
    r.product = FileExists(product) ? std::string(product) : std::string();
    r.isEnded = true;
    Changed(r);
}

void BatchJournal::Log(std::string_view text) {
    std::lock_guard lock(mutex_);
    LogLocked(text);
}

void BatchJournal::LogLocked(std::string_view text) {
    // The name is worked out for each line, so a batch that runs past midnight continues in the
    // next day's file.
    const std::string file = JoinPath(logFolder_, Stamp("%Y-%m-%d") + ".log");
    const bool fresh = !FileExists(file);
    if (fresh) CreateDirectoryTree(logFolder_);
    std::ofstream out(ToFsPath(file), std::ios::binary | std::ios::app);
    if (fresh) out << kBom;
    out << Stamp("%H:%M:%S") << ' ' << batchName_ << ' ' << text << "\r\n";
}

int BatchJournal::EndedRows() const {
    std::lock_guard lock(mutex_);
    int ended = 0;
    for (const Row& r : rows_) ended += r.isEnded;
    return ended;
}

BatchTally BatchJournal::Tally() const {
    std::lock_guard lock(mutex_);
    BatchTally tally;
    for (const Row& r : rows_) tally.Add(r.isEnded ? r.outcome : ClipOutcome::NotReached);
    return tally;
}

std::string BatchJournal::Cell(int row, int column) const {
    std::lock_guard lock(mutex_);
    if (row < 0 || static_cast<size_t>(row) >= rows_.size() || column < 0 || column >= kMostColumns) return {};
    return rows_[static_cast<size_t>(row)].cells[column];
}

std::vector<JournalRow> BatchJournal::Rows() const {
    std::lock_guard lock(mutex_);
    return {rows_.begin(), rows_.end()};
}

std::string BatchJournal::DayFolder() const { return JoinPath(logFolder_, Stamp("%Y-%m-%d")); }

void BatchJournal::Render(Row& r) const {
    r.line.clear();
    for (int column = 0; column < leading_; ++column) r.line += CsvField(r.cells[column]) + ",";
    r.line += CsvField(r.started) + "," + CsvField(r.ended) + "," + CsvField(r.product) + "," + CsvField(r.remarks);
    for (int column = leading_; column < columns_; ++column) r.line += "," + CsvField(r.cells[column]);
    r.line += "\r\n";
}

void BatchJournal::Changed(Row& changed) {
    Render(changed);
    // The index comes from the address, so the argument must be an element of rows_ and not a
    // copy.
    const size_t index = static_cast<size_t>(&changed - rows_.data());
    unwritten_ = std::min(unwritten_, index);
    WriteFrom(unwritten_);
}

// The rows before `first` stay as the file holds them: a change costs the rows from the changed one on, which
// in a batch is the last one or two. The file is cut before the new lines go in, so whoever reads it meanwhile
// finds whole lines only.
bool BatchJournal::WriteFrom(size_t first) {
    if (!started_) first = 0;
    for (size_t i = first; i < rows_.size(); ++i)
        if (rows_[i].line.empty()) Render(rows_[i]);  // a row passed over
    const uint64_t offset = first == 0 ? 0 : rows_[first - 1].end;
    std::string bytes = first == 0 ? header_ : std::string();
    for (size_t i = first; i < rows_.size(); ++i) bytes += rows_[i].line;
    std::string why;
    if (!writer_(reportPath_, offset, bytes, &why)) {
        lastError_ = why;
        if (!moved_) ownError_ = why;
        // A folder that cannot be written, a full disk, a drive gone: waiting would not help.
        if (why != kFileInUse && !moved_ && !spareFolder_.empty()) return MoveToSpare(why);
        // Another program holds the report (a spreadsheet showing it): the rows wait here for the next change.
        if (!blocked_) LogLocked("报告文件暂时无法写入：" + FileFailure(reportPath_, why) + "，将在可以写入时补上");
        blocked_ = true;
        return false;
    }
    if (blocked_) LogLocked("报告文件已补上所有行：" + reportPath_);
    blocked_ = false;
    started_ = true;
    uint64_t end = first == 0 ? header_.size() : offset;
    for (size_t i = first; i < rows_.size(); ++i) rows_[i].end = end += rows_[i].line.size();
    unwritten_ = rows_.size();
    return true;
}

std::string BatchJournal::Whole() const {
    std::string text = header_.substr(3);  // the BOM comes with the text file
    for (const Row& r : rows_) text += r.line;
    return text;
}

// The rows so far go into the spare folder, and the later ones follow them there.
bool BatchJournal::MoveToSpare(const std::string& why) {
    moved_ = true;
    blocked_ = false;
    CreateDirectoryTree(spareFolder_);
    const std::string spare = FreeIn(spareFolder_, ownPath_);
    reportPath_ = spare;
    started_ = false;
    LogLocked("报告文件无法写入：" + FileFailure(ownPath_, why) + "，改为保存到：" + spare);
    if (!WriteFrom(0)) return false;
    notice_ = "报告文件无法写入保存文件夹（" + why + "），已保存到：" + spare;
    return true;
}

std::string BatchJournal::Finish() {
    std::lock_guard lock(mutex_);
    if (rows_.empty() || (started_ && unwritten_ >= rows_.size()) || WriteFrom(unwritten_)) return {};
    // Still held open, or the spare folder would not take it either: a file of its own beside it, else in the
    // spare folder.
    std::vector<std::string> places{FreeSibling(reportPath_)};
    if (!moved_ && !spareFolder_.empty()) places.push_back(FreeIn(spareFolder_, ownPath_));
    std::string failed = moved_ ? FileFailure(reportPath_, lastError_) : std::string();
    for (const std::string& place : places) {
        std::string why;
        CreateDirectoryTree(FromFsPath(ToFsPath(place).parent_path()));
        if (!WriteTextFile(place, Whole(), &why)) {
            failed += (failed.empty() ? "" : "，") + FileFailure(place, why);
            continue;
        }
        notice_ = !moved_ && place == places.front() && ownError_ == kFileInUse
                      ? "报告文件被其他程序占用，已另存为：" + place
                      : "报告文件无法写入：" + FileFailure(ownPath_, ownError_) + "，已保存到：" + place;
        LogLocked(notice_);
        return place;
    }
    notice_ = "报告文件无法写入：" + FileFailure(ownPath_, ownError_) + "，另存也失败：" + failed;
    LogLocked(notice_);
    return {};
}

std::string BatchReportFolder(std::string_view runFolder) { return JoinPath(JoinPath(runFolder, "data"), "报告"); }

}  // namespace plemora
