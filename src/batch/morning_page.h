// The batch's morning page: a creator starts a few hundred clips at night and reads in the morning what became of
// them. One self-contained HTML file (UTF-8, inline CSS, no script, nothing fetched) beside the batch's CSV report
// under its stem: the counts per template, the speed, every row with its product as a link, and for every failure
// the picture taken at it and what to do, in the guide's words.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/row_statuses.h"

namespace plemora {

struct MorningRestart {
    std::chrono::system_clock::time_point at;
    std::string reason;
    std::string picture{};  // of the screen as the restart found it, or empty
};

struct MorningRow {
    int number = 0;  // the list's 序号
    std::string clip;
    std::string templateName;        // empty: the batch's only template
    std::string status;              // as the list shows it; empty when the batch never reached the row
    std::string product;             // empty when there is none
    int64_t expectedUs = 0;          // 输出时长; 0 when not known
    std::optional<int64_t> foundUs;  // the product's length, when measured
    std::string remark;
    std::string picture;  // a PNG taken at the failure, or empty
};

struct MorningReport {
    std::string batchName;  // "批量处理", "抠图换背景"
    std::string csvReport;  // the page goes beside it, its pictures and the CSV linked from there
    std::string pageFile;   // where the page goes instead, when not beside the CSV
    std::chrono::system_clock::time_point started, ended;
    bool stopped = false;
    std::string stopReason;                // a sentence, may be empty
    std::vector<MorningRestart> restarts;  // of the editor, in order
    std::string editorVersion;             // "2.3.0", or "2.3.0 → 3.6.0" when it changed; empty when not known
    std::vector<std::string> templates;
    std::vector<MorningRow> rows;
};

// The page, and the functions it goes by (public for the tests).
std::string MorningPage(const MorningReport& report);

// "批量报告-….html" for "批量报告-….csv".
std::string MorningPagePath(std::string_view csvReport);
// Saves the page atomically beside the CSV (or as its pageFile); returns its path, or empty with the file and
// why in `error`: "<path>（没有写入权限）".
std::string WriteMorningPage(const MorningReport& report, std::string* error = nullptr);

enum class MorningKind { Done, Failed, Skipped, Stopped, NotReached };
// By the status text: "成功…" is done, "已有成品…" skipped, "已停止" stopped, empty or "未处理…" not reached,
// anything else failed.
MorningKind KindOfStatus(std::string_view status);

struct MorningCounts {
    int done = 0, failed = 0, skipped = 0, stopped = 0, notReached = 0;
    int Reached() const { return done + failed + skipped + stopped; }
    int All() const { return Reached() + notReached; }
};
struct TemplateCounts {
    std::string name;
    MorningCounts counts;
};
// Per template, those of `templates` first in their order, then any other a row names; a row without a template
// counts for the batch's only one, or for "" when it has several.
std::vector<TemplateCounts> CountsPerTemplate(const MorningReport& report);

// The rows reached per hour between start and end; none when no time passed.
std::optional<double> ClipsPerHour(const MorningReport& report);

// What to do about a failure, keyed by the status's start: the guide's words, as HTML.
using StatusAdvice = status::Entry;
std::span<const StatusAdvice> StatusAdvices();
// The advice of the longest prefix the status starts with, else a general one.
std::string_view AdviceFor(std::string_view status);

// The file:/// URL of a Windows (or POSIX) path, its bytes beyond the unreserved ones percent-encoded.
std::string FileUrl(std::string_view path);
// The URL of `path` relative to `folder` when it lies under it ("截图/%E7%AC%AC1.png"); else empty.
std::string RelativeUrl(std::string_view folder, std::string_view path);

}  // namespace plemora
