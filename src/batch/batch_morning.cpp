/*
 * Turns a batch's journal into the data of its morning page and writes that page. RunMorningReport
 * copies the journal's rows, joins to them by index what the run's extras hold, and adds a bare
 * row for each clip beyond them. WriteRunMorningPage then tries the page's usual place, and after
 * that the journal's spare folder. RunClips calls both once the journal is finished, so the
 * statuses read here are final.
 */
#include "batch/batch_morning.h"

#include <algorithm>

#include "batch/editor_version.h"
#include "common/path_names.h"
#include "common/paths.h"

namespace plemora {
namespace {

const std::string& CellOf(const JournalRow& row, BatchColumn column) {
    return row.cells[static_cast<size_t>(column)];
}

}  // namespace

MorningReport RunMorningReport(const Run& run, const std::vector<std::string>& clips, const std::string& csvReport,
                               std::chrono::system_clock::time_point started, bool stopped) {
    MorningReport report;
    report.batchName = run.journal.BatchName();
    report.csvReport = csvReport;
    report.started = started;
    report.ended = run.journal.Now();
    report.restarts = run.restarts;
    // A version change noted during the run wins over the plain version; with neither, the field
    // keeps its default.
    if (!run.versionChange.empty())
        report.editorVersion = run.versionChange;
    else if (run.env.editorVersion)
        report.editorVersion = VersionText(*run.env.editorVersion);
    const bool several = !run.templates.empty();
    for (const RunTemplate& t : run.templates) report.templates.push_back(t.name);
    const std::vector<JournalRow> rows = run.journal.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const JournalRow& r = rows[i];
        MorningRow row;
        row.number = static_cast<int>(i) + 1;
        row.clip = CellOf(r, BatchColumn::ClipPath);
        // The page's template may change between clips: each name it had is one of the batch's.
        row.templateName = CellOf(r, BatchColumn::Template);
        // Names are kept once, in the order first met: rows naming A, B, A list A, B.
        if (!several && !row.templateName.empty() &&
            std::find(report.templates.begin(), report.templates.end(), row.templateName) == report.templates.end())
            report.templates.push_back(row.templateName);
        row.status = CellOf(r, BatchColumn::Status);
        row.product = r.product;
        row.remark = r.remarks;
        // The extras may be shorter than the rows, and are matched by position alone.
        if (i < run.extras.size()) {
            row.expectedUs = run.extras[i].expectedUs;
            // Zero means that no file's length is known, so the row's field is left unset.
            if (run.extras[i].foundUs > 0) row.foundUs = run.extras[i].foundUs;
            row.picture = run.extras[i].picture;
        }
        report.rows.push_back(std::move(row));
    }
    // One template: the rows need not name it. A matting batch's is the analysed draft's folder.
    if (!several && report.templates.size() <= 1)
        for (MorningRow& row : report.rows) row.templateName.clear();
    if (report.templates.empty()) {
        if (const auto figures = run.env.state.Current(); figures && !figures->draftFile.empty())
            report.templates.push_back(FromFsPath(ToFsPath(figures->draftFile).parent_path().filename()));
    }
    // Counts on from the journal: with 10 clips and 7 rows, i runs from 7 to 9 and adds rows 8 to
    // 10.
    for (size_t i = rows.size(); i < clips.size(); ++i) {
        MorningRow row;
        row.number = static_cast<int>(i) + 1;
        row.clip = clips[i];
        report.rows.push_back(std::move(row));
    }
    if (stopped) {
        report.stopped = true;
        // The user's stop, else what the row the batch stopped at says.
        if (run.env.stop.stop_requested())
            report.stopReason = "手动停止";
        else if (const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                                [](const JournalRow& r) {
                                                    // RunClips ends the rows after the stop as
                                                    // NotReached. Searching backwards without this test
                                                    // would find one of those instead of the row that
                                                    // stopped the batch.
                                                    return r.isEnded && r.outcome != ClipOutcome::NotReached;
                                                });
                 last != rows.rend())
            report.stopReason = CellOf(*last, BatchColumn::Status);
    }
    return report;
}

std::string WriteRunMorningPage(Run& run, const MorningReport& report) {
    std::string error;
    if (const std::string page = WriteMorningPage(report, &error); !page.empty()) {
        run.journal.Log("报告页面：" + page);
        return page;
    }
    // Beside a report the output folder still takes in place, where no new file can be made: in the spare folder.
    const std::string spare = run.journal.SpareFolder();
    const std::string name = FileNameOf(MorningPagePath(report.csvReport), true);
    if (!spare.empty() && CreateDirectoryTree(spare)) {
        MorningReport elsewhere = report;
        // Cuts the five characters of ".html", which FreeFileName is given separately:
        // "report.html" passes on "report".
        elsewhere.pageFile = FreeFileName(JoinPath(spare, name.substr(0, name.size() - 5)), ".html");
        std::string again;
        if (const std::string page = WriteMorningPage(elsewhere, &again); !page.empty()) {
            run.journal.Log("报告页面无法写入：" + error + "，已保存到：" + page);
            return page;
        }
        // Both reasons go into one log line, the first failure before the second.
        error += "，另存也失败：" + again;
    }
    run.journal.Log("报告页面未能写入：" + error);
    // On an empty path RunClips leaves the page out of its closing status text.
    return {};
}

}  // namespace plemora
