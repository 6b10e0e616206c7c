#include "batch/batch_journal.h"

#include <ctime>
#include <fstream>

#include "common/paths.h"
#include "common/text_file.h"

namespace plemora {
namespace {

constexpr int kStatusColumn = 4;
constexpr std::string_view kMade = "成功", kSkipped = "已有成品，跳过";
constexpr char kBom[] = "\xEF\xBB\xBF";

std::string Format(std::chrono::system_clock::time_point when, const char* format) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

}  // namespace

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

BatchJournal::BatchJournal(Control list, std::string_view outputFolder, std::string logFolder, std::string batchName,
                           Clock clock)
    : clock_(std::move(clock)), logFolder_(std::move(logFolder)), batchName_(std::move(batchName)) {
    for (const ListColumnSpec& column : kListColumns)
        if (column.list == list) header_ += std::string(column.title) + ",";
    header_ += "开始时间,结束时间,成品路径";
    reportPath_ = JoinPath(outputFolder, "批量报告-" + Stamp("%Y%m%d-%H%M%S") + ".csv");
}

std::string BatchJournal::Stamp(const char* format) const { return Format(clock_(), format); }

BatchJournal::Row& BatchJournal::At(int row) {
    if (rows_.size() <= static_cast<size_t>(row)) rows_.resize(static_cast<size_t>(row) + 1);
    return rows_[static_cast<size_t>(row)];
}

void BatchJournal::StartRow(int row) {
    std::lock_guard lock(mutex_);
    Row& r = At(row);
    r.started = Stamp("%Y-%m-%d %H:%M:%S");
    WriteReport(r);
}

void BatchJournal::SetCell(int row, int column, std::string_view text) {
    if (column < 0 || column >= kStatusColumn + 1) return;
    {
        std::lock_guard lock(mutex_);
        Row& r = At(row);
        if (r.cells[column] == text) return;
        r.cells[column] = text;
        WriteReport(r);
    }
    if (column == kStatusColumn) Log("第 " + std::to_string(row + 1) + " 个视频：" + std::string(text));
}

void BatchJournal::EndRow(int row, std::string_view product) {
    std::lock_guard lock(mutex_);
    Row& r = At(row);
    r.ended = Stamp("%Y-%m-%d %H:%M:%S");
    r.product = FileExists(product) ? std::string(product) : std::string();
    r.isEnded = true;
    WriteReport(r);
}

void BatchJournal::Log(std::string_view text) {
    std::lock_guard lock(mutex_);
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
    for (const Row& r : rows_) {
        if (!r.isEnded) continue;
        const std::string& status = r.cells[kStatusColumn];
        (status.starts_with(kMade) ? tally.done : status == kSkipped ? tally.skipped : tally.failed)++;
    }
    return tally;
}

void BatchJournal::Render(Row& r) {
    r.line.clear();
    for (const std::string& cell : r.cells) r.line += CsvField(cell) + ",";
    r.line += CsvField(r.started) + "," + CsvField(r.ended) + "," + CsvField(r.product) + "\r\n";
}

// Written whole each time, like every save of the program: never half a report. Only the changed row is
// rendered again; a batch of tens of thousands of clips would otherwise spend most of its time quoting fields.
void BatchJournal::WriteReport(Row& changed) {
    Render(changed);
    size_t size = header_.size() + 2;
    for (Row& r : rows_) {
        if (r.line.empty()) Render(r);  // a row passed over, set only later
        size += r.line.size();
    }
    std::string text;
    text.reserve(size);
    text += header_;
    text += "\r\n";
    for (const Row& r : rows_) text += r.line;
    WriteTextFile(reportPath_, text);
}

}  // namespace plemora
