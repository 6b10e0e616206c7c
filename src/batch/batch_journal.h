// What a batch leaves besides its products: a report of its rows in the output folder, written again after
// every change so that a stopped or crashed batch leaves one whole up to that point, and a line for every
// row change and editor action in the day's log file.
#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/controls.h"

namespace plemora {

using Clock = std::function<std::chrono::system_clock::time_point()>;

struct BatchTally {
    int done = 0, failed = 0, skipped = 0;
};

class BatchJournal {
public:
    // The report is "<outputFolder>\批量报告-<YYYYMMDD-HHMMSS>.csv" of the batch's start, its first columns
    // those of `list`; the log lines go to "<logFolder>\<YYYY-MM-DD>.log", prefixed with `batchName`.
    BatchJournal(Control list, std::string_view outputFolder, std::string logFolder, std::string batchName,
                 Clock clock = std::chrono::system_clock::now);

    // Rows count from 0; a row starts now.
    void StartRow(int row);
    // Column 4 is the row's status, whatever the list calls it.
    void SetCell(int row, int column, std::string_view text);
    // The row's end time, and its product's path when the product exists.
    void EndRow(int row, std::string_view product);
    void Log(std::string_view text);

    const std::string& ReportPath() const { return reportPath_; }
    int EndedRows() const;
    // Of the ended rows: made (a status from "成功"), skipped as made before, and every other end.
    BatchTally Tally() const;
    bool AnyFailed() const { return Tally().failed > 0; }

private:
    struct Row {
        std::string cells[5];
        std::string started, ended, product;
        bool isEnded = false;
        std::string line;  // as the report has it, kept so that a write renders only the row that changed
    };
    Row& At(int row);
    static void Render(Row& row);
    // Renders the changed row and writes the report.
    void WriteReport(Row& changed);
    std::string Stamp(const char* format) const;

    Clock clock_;
    std::string header_, reportPath_, logFolder_, batchName_;
    mutable std::mutex mutex_;
    std::vector<Row> rows_;
};

// A CSV field as spreadsheet programs read it back: quoted when it holds a comma, quote or line end.
std::string CsvField(std::string_view text);

}  // namespace plemora
