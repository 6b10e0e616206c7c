#include "batch/morning_page.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/error_text.h"
#include "common/local_time.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/text.h"
#include "common/program_info.h"

namespace plemora {
namespace {



bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Every byte but the unreserved ones and '/' as %XX: UTF-8, blanks, '#', '%', and ':' too, which would read as a
// scheme at the start of a relative URL.
std::string Encoded(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        if (IsUnreserved(c) || c == '/') {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string Slashed(std::string_view path) {
    std::string out(path);
    std::ranges::replace(out, '\\', '/');
    return out;
}

bool IsDriveStart(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string FolderOf(std::string_view path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

// Seconds to `decimals` places: 12730000 -> "12.73".
std::string Seconds(int64_t micros, int decimals) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(micros) / 1e6);
    return text;
}

// "12.70 秒 / 预期 12.73 秒", with as many places (two at least) as tell two different lengths apart.
std::string LengthAgainst(const MorningRow& row) {
    if (!row.foundUs) return row.expectedUs > 0 ? "预期 " + Seconds(row.expectedUs, 2) + " 秒" : std::string();
    if (row.expectedUs <= 0) return Seconds(*row.foundUs, 2) + " 秒";
    int decimals = 2;
    while (decimals < 6 && *row.foundUs != row.expectedUs &&
           Seconds(*row.foundUs, decimals) == Seconds(row.expectedUs, decimals))
        ++decimals;
    return Seconds(*row.foundUs, decimals) + " 秒 / 预期 " + Seconds(row.expectedUs, decimals) + " 秒";
}

// "7 小时 5 分 3 秒", "5 分 3 秒", "3 秒".
std::string Elapsed(std::chrono::seconds elapsed) {
    const int64_t whole = std::max<int64_t>(elapsed.count(), 0);
    const int64_t hours = whole / 3600, minutes = whole / 60 % 60;
    std::string text;
    if (hours > 0) text += std::to_string(hours) + " 小时 ";
    if (hours > 0 || minutes > 0) text += std::to_string(minutes) + " 分 ";
    return text + std::to_string(whole % 60) + " 秒";
}

// One place at most: 25, 24.5.
std::string Rate(double perHour) {
    char text[40];
    std::snprintf(text, sizeof text, "%.1f", perHour);
    std::string s = text;
    if (s.ends_with(".0")) s.resize(s.size() - 2);
    return s;
}

std::string_view KindName(MorningKind kind) {
    switch (kind) {
        case MorningKind::Done:
            return "完成";
        case MorningKind::Skipped:
            return "跳过";
        case MorningKind::NotReached:
            return "未处理";
        case MorningKind::Stopped:
            return "已停止";
        case MorningKind::Failed:
            break;
    }
    return "失败";
}

std::string_view KindClass(MorningKind kind) {
    switch (kind) {
        case MorningKind::Done:
            return "done";
        case MorningKind::Skipped:
            return "skipped";
        case MorningKind::NotReached:
            return "not-reached";
        case MorningKind::Stopped:
            return "stopped";
        case MorningKind::Failed:
            break;
    }
    return "failed";
}

// What the counts list a failure under: the status before its colon ("时长读取失败：…" is 时长读取失败).
// The status without its figures or detail: "成品时长不符（预期 …）" and "时长读取失败：…" count as one kind each.
std::string FailureKind(std::string_view status) {
    return std::string(status.substr(0, std::min(status.find("："), status.find("（"))));
}

std::string RowTemplate(const MorningReport& report, const MorningRow& row) {
    if (!row.templateName.empty()) return row.templateName;
    return report.templates.size() == 1 ? report.templates[0] : std::string();
}

void Add(MorningCounts& counts, MorningKind kind) {
    switch (kind) {
        case MorningKind::Done:
            ++counts.done;
            break;
        case MorningKind::Failed:
            ++counts.failed;
            break;
        case MorningKind::Skipped:
            ++counts.skipped;
            break;
        case MorningKind::NotReached:
            ++counts.notReached;
            break;
        case MorningKind::Stopped:
            ++counts.stopped;
            break;
    }
}

constexpr std::string_view kStyle = R"~(<style>
@page{size:A4;margin:12mm}
*{box-sizing:border-box}
body{font-family:"Microsoft YaHei","微软雅黑","PingFang SC","Noto Sans CJK SC","Source Han Sans SC",sans-serif;
margin:0 auto;max-width:860px;padding:16px;color:#1d2433;background:#fff;line-height:1.5;
-webkit-print-color-adjust:exact;print-color-adjust:exact}
h1{font-size:22px;margin:0 0 2px}
h2{font-size:16px;margin:18px 0 6px}
h3{font-size:14px;margin:0;display:flex;gap:8px;align-items:baseline;flex-wrap:wrap}
.made-at{color:#5b6478;margin:0 0 12px;font-size:13px}
a{color:#2457a6}
table{border-collapse:collapse;font-size:13px}
table.facts{width:100%;margin:8px 0}
table.facts th{text-align:left;font-weight:normal;color:#5b6478;width:7.5em;padding:3px 8px 3px 0;vertical-align:top}
table.facts td{padding:3px 0;word-break:break-all}
table.counts{width:100%;margin:6px 0}
table.counts th,table.counts td{border-bottom:1px solid #dfe3ea;padding:4px 8px;text-align:right}
table.counts th:first-child,table.counts td:first-child,table.counts th:last-child,table.counts td.kinds{text-align:left}
table.counts tr.total td{font-weight:bold}
td.failed{color:#a8321f}
.box{border-radius:6px;padding:8px 12px;margin:10px 0;font-size:13px}
.problems{background:#fdecea;border:1px solid #f1a9a0}
.note{background:#eef4fd;border:1px solid #b9cff2}
.fine{background:#e3f4e9;border:1px solid #a6d8b8}
.box ul{margin:4px 0 0;padding-left:22px}
section.row{border-top:1px solid #dfe3ea;padding:8px 0 6px;break-inside:avoid}
.no{color:#5b6478;min-width:3em}
.name{font-weight:bold;word-break:break-all}
.status{font-size:12px;border-radius:10px;padding:0 8px}
.kind-done .status{background:#e3f4e9;color:#1e7a45}
.kind-skipped .status,.kind-not-reached .status,.kind-stopped .status{background:#eceff3;color:#4a5265}
.kind-failed .status{background:#fdecea;color:#a8321f}
.line{font-size:13px;color:#3a4255;margin:2px 0;word-break:break-all}
.advice{font-size:13px;background:#fff7e6;border-left:3px solid #e0a030;padding:4px 10px;margin:6px 0}
figure{margin:6px 0}
figure img{max-width:100%;max-height:420px;border:1px solid #dfe3ea;display:block}
figcaption{font-size:12px;color:#5b6478;word-break:break-all}
code{font-size:12px;background:#f6f7f9;padding:0 3px;border-radius:3px}
footer{color:#5b6478;font-size:12px;margin-top:16px;border-top:1px solid #dfe3ea;padding-top:8px}
@media print{body{max-width:none;padding:0}}
</style>
)~";

// Ends with a full stop.
std::string Sentence(std::string text) {
    if (!text.ends_with("。") && !text.ends_with("！") && !text.ends_with(".")) text += "。";
    return text;
}

std::string Stamp(std::chrono::system_clock::time_point when) { return FormatLocalTime(when, "%Y-%m-%d %H:%M:%S"); }

void Fact(std::string& out, std::string_view name, std::string_view value) {
    out += "<tr><th>" + std::string(name) + "</th><td>" + std::string(value) + "</td></tr>\n";
}

// "导出超时 2、成品时长不符 1": failures by kind, in the order the rows first show them.
std::string FailureKinds(const std::vector<std::pair<std::string, int>>& kinds) {
    std::string text;
    for (const auto& [kind, count] : kinds)
        text += (text.empty() ? "" : "、") + HtmlEscaped(kind.empty() ? "（无状态）" : kind) + " " + std::to_string(count);
    return text;
}

// The columns of the stopped and the unreached are there only when a row is.
struct ExtraColumns {
    bool stopped = false, notReached = false;
};

void CountRow(std::string& out, std::string_view cls, std::string_view name, const MorningCounts& c,
              ExtraColumns extra, const std::vector<std::pair<std::string, int>>& kinds) {
    out += "<tr class=\"" + std::string(cls) + "\"><td>" + std::string(name) + "</td><td class=\"done\">" +
           std::to_string(c.done) + "</td><td class=\"failed\">" + std::to_string(c.failed) +
           "</td><td class=\"skipped\">" + std::to_string(c.skipped) + "</td>";
    if (extra.stopped) out += "<td class=\"stopped\">" + std::to_string(c.stopped) + "</td>";
    if (extra.notReached) out += "<td class=\"not-reached\">" + std::to_string(c.notReached) + "</td>";
    out += "<td class=\"all\">" + std::to_string(c.All()) + "</td><td class=\"kinds\">" + FailureKinds(kinds) +
           "</td></tr>\n";
}

void Counts(std::string& out, const MorningReport& report, const MorningCounts& total) {
    const std::vector<TemplateCounts> perTemplate = CountsPerTemplate(report);
    std::map<std::string, std::vector<std::pair<std::string, int>>> kinds;  // per template
    const auto count = [](std::vector<std::pair<std::string, int>>& list, const std::string& kind) {
        auto found = std::ranges::find(list, kind, &std::pair<std::string, int>::first);
        if (found == list.end()) {
            list.emplace_back(kind, 1);
        } else {
            ++found->second;
        }
    };
    std::vector<std::pair<std::string, int>> allKinds;
    for (const MorningRow& row : report.rows) {
        if (KindOfStatus(row.status) != MorningKind::Failed) continue;
        count(kinds[RowTemplate(report, row)], FailureKind(row.status));
        count(allKinds, FailureKind(row.status));
    }
    const ExtraColumns extra{total.stopped > 0, total.notReached > 0};
    out += "<h2>结果</h2>\n<table class=\"counts\" id=\"counts\">\n<tr><th>模板</th><th>完成</th><th>失败</th>"
           "<th>跳过</th>" +
           std::string(extra.stopped ? "<th>已停止</th>" : "") + std::string(extra.notReached ? "<th>未处理</th>" : "") +
           "<th>合计</th><th>失败的原因</th></tr>\n";
    for (const TemplateCounts& t : perTemplate)
        CountRow(out, "template", t.name.empty() ? "（未注明模板）" : HtmlEscaped(t.name), t.counts, extra,
                 kinds[t.name]);
    CountRow(out, "total", "合计", total, extra, allKinds);
    out += "</table>\n";
    // Said once here rather than under each skipped row: a batch started again skips most of its clips.
    if (total.skipped > 0)
        out += "<p class=\"line\" id=\"skipped\">跳过的 " + std::to_string(total.skipped) +
               " 个视频，保存文件夹里已经有它们的成品。" + std::string(AdviceFor(status::kSkipped)) + "</p>\n";
}

void Row(std::string& out, const MorningReport& report, const MorningRow& row, const std::string& folder) {
    const MorningKind kind = KindOfStatus(row.status);
    out += "<section class=\"row kind-" + std::string(KindClass(kind)) + "\" id=\"row-" + std::to_string(row.number) +
           "\" data-number=\"" + std::to_string(row.number) + "\">\n<h3><span class=\"no\">" +
           std::to_string(row.number) + "</span><span class=\"status\">" +
           (row.status.empty() ? std::string(KindName(kind)) : HtmlEscaped(row.status)) + "</span><span class=\"name\">" +
           HtmlEscaped(FileNameOf(row.clip, true)) + "</span></h3>\n";
    std::string line;
    if (const std::string name = RowTemplate(report, row); !name.empty()) line += "模板：" + HtmlEscaped(name);
    if (const std::string length = LengthAgainst(row); !length.empty())
        line += (line.empty() ? "" : " · ") + std::string("<span class=\"length\">时长：") + length + "</span>";
    if (!line.empty()) out += "<p class=\"line\">" + line + "</p>\n";
    out += "<p class=\"line\">素材：" + HtmlEscaped(row.clip) + "</p>\n";
    if (!row.product.empty())
        out += "<p class=\"line\">成品：<a class=\"product\" href=\"" + HtmlEscaped(FileUrl(row.product)) + "\">" +
               HtmlEscaped(row.product) + "</a></p>\n";
    if (!row.remark.empty()) out += "<p class=\"line remark\">备注：" + HtmlEscaped(row.remark) + "</p>\n";
    if (kind == MorningKind::Failed) {
        out += "<p class=\"advice\">怎么办：" + std::string(AdviceFor(row.status)) + "</p>\n";
        if (!row.picture.empty()) {
            std::string url = RelativeUrl(folder, row.picture);
            if (url.empty()) url = FileUrl(row.picture);
            const std::string href = HtmlEscaped(url);
            out += "<figure><a href=\"" + href + "\"><img class=\"picture\" src=\"" + href +
                   "\" alt=\"出错时的截图\"></a><figcaption>出错时的截图：<a href=\"" + href + "\">" +
                   HtmlEscaped(row.picture) + "</a></figcaption></figure>\n";
        }
    }
    out += "</section>\n";
}

}  // namespace

MorningKind KindOfStatus(std::string_view status) {
    if (status.empty() || status.starts_with("未处理")) return MorningKind::NotReached;
    if (status.starts_with("已停止")) return MorningKind::Stopped;
    if (status.starts_with("成功")) return MorningKind::Done;
    if (status.starts_with("已有成品")) return MorningKind::Skipped;
    return MorningKind::Failed;
}

std::vector<TemplateCounts> CountsPerTemplate(const MorningReport& report) {
    std::vector<TemplateCounts> counts;
    for (const std::string& name : report.templates) {
        if (std::ranges::find(counts, name, &TemplateCounts::name) == counts.end()) counts.push_back({name, {}});
    }
    for (const MorningRow& row : report.rows) {
        const std::string name = RowTemplate(report, row);
        auto found = std::ranges::find(counts, name, &TemplateCounts::name);
        if (found == counts.end()) found = counts.insert(counts.end(), {name, {}});
        Add(found->counts, KindOfStatus(row.status));
    }
    return counts;
}

std::optional<double> ClipsPerHour(const MorningReport& report) {
    const auto elapsed = std::chrono::duration<double>(report.ended - report.started).count();
    if (elapsed <= 0) return std::nullopt;
    int reached = 0;
    for (const MorningRow& row : report.rows) reached += KindOfStatus(row.status) != MorningKind::NotReached;
    return reached * 3600.0 / elapsed;
}

std::span<const StatusAdvice> StatusAdvices() { return status::kEntries; }

std::string_view AdviceFor(std::string_view status) {
    const StatusAdvice* best = nullptr;
    for (const StatusAdvice& advice : status::kEntries) {
        if (!advice.html.empty() && status.starts_with(advice.statusPrefix) &&
            (best == nullptr || advice.statusPrefix.size() > best->statusPrefix.size()))
            best = &advice;
    }
    return best ? best->html : status::kReadLogAdvice;
}

std::string FileUrl(std::string_view path) {
    const std::string slashed = Slashed(path);
    if (slashed.starts_with("//")) return "file:" + Encoded(slashed);  // \\server\share\…
    if (IsDriveStart(slashed)) return "file:///" + slashed.substr(0, 2) + Encoded(slashed.substr(2));
    return "file://" + Encoded(slashed);
}

std::string RelativeUrl(std::string_view folder, std::string_view path) {
    std::string base = Slashed(folder);
    while (base.ends_with('/')) base.pop_back();
    const std::string slashed = Slashed(path);
    if (base.empty() || slashed.size() <= base.size() + 1 || slashed[base.size()] != '/') return {};
    // Windows compares names without regard to case.
    const std::string_view head = std::string_view(slashed).substr(0, base.size());
    if (kPathSeparator == '\\' ? !EqualsIgnoringAsciiCase(head, base) : head != base) return {};
    return Encoded(slashed.substr(base.size() + 1));
}

std::string MorningPagePath(std::string_view csvReport) {
    std::string path(csvReport);
    if (EqualsIgnoringAsciiCase(FileExtensionOf(path), ".csv")) path.resize(path.size() - 4);
    return path + ".html";
}

std::string MorningPage(const MorningReport& report) {
    const std::string folder = FolderOf(report.pageFile.empty() ? MorningPagePath(report.csvReport) : report.pageFile);
    const std::string name = HtmlEscaped(report.batchName);
    MorningCounts total;
    for (const MorningRow& row : report.rows) Add(total, KindOfStatus(row.status));

    std::string out = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>批量报告 · " + name + " · " + HtmlEscaped(FormatLocalTime(report.started, "%Y-%m-%d %H:%M")) +
           "</title>\n" + std::string(kStyle) + "</head>\n<body>\n";
    out += "<h1>批量报告：" + name + "</h1>\n<p class=\"made-at\">" + HtmlEscaped(Stamp(report.ended)) + " 生成。</p>\n";

    if (report.stopped) {
        out += "<div class=\"box problems\" id=\"stopped\">" + name + "已停止" +
               (report.stopReason.empty() ? std::string("。") : "：" + Sentence(HtmlEscaped(report.stopReason))) +
               (total.notReached > 0 ? "还有 " + std::to_string(total.notReached) + " 个视频没有处理。" : "") +
               "</div>\n";
    } else if (total.failed == 0) {
        out += "<div class=\"box fine\" id=\"all-fine\">" + name + "已结束，没有失败的视频。</div>\n";
    }
    if (total.failed > 0)
        out += "<div class=\"box problems\" id=\"failures\">" + std::to_string(total.failed) +
               " 个视频失败：每个下面写着怎么办，有截图的附在后面。</div>\n";

    out += "<table class=\"facts\">\n";
    Fact(out, "开始", HtmlEscaped(Stamp(report.started)));
    Fact(out, "结束", HtmlEscaped(Stamp(report.ended)));
    const std::optional<double> rate = ClipsPerHour(report);
    Fact(out, "用时",
         "<span id=\"elapsed\">" +
             Elapsed(std::chrono::duration_cast<std::chrono::seconds>(report.ended - report.started)) +
             "</span>，处理了 " + std::to_string(total.Reached()) + " 个视频，平均每小时 <span id=\"per-hour\">" +
             (rate ? Rate(*rate) : std::string("—")) + "</span> 个");
    if (!report.editorVersion.empty())
        Fact(out, "剪映版本", "<span id=\"editor-version\">" + HtmlEscaped(report.editorVersion) + "</span>");
    if (!report.templates.empty()) {
        std::string names;
        for (const std::string& t : report.templates) names += (names.empty() ? "" : "、") + HtmlEscaped(t);
        Fact(out, "模板", names);
    }
    if (!report.csvReport.empty()) {
        std::string url = RelativeUrl(folder, report.csvReport);
        if (url.empty()) url = FileUrl(report.csvReport);
        Fact(out, "表格", "<a href=\"" + HtmlEscaped(url) + "\">" + HtmlEscaped(report.csvReport) + "</a>");
    }
    out += "</table>\n";

    if (!report.restarts.empty()) {
        out += "<div class=\"box note\" id=\"restarts\">剪映中途重新启动过 " + std::to_string(report.restarts.size()) +
               " 次：<ul>";
        for (size_t k = 0; k < report.restarts.size(); ++k) {
            const MorningRestart& restart = report.restarts[k];
            out += "<li class=\"restart\">" + HtmlEscaped(Stamp(restart.at)) + " 剪映已重新启动（第 " +
                   std::to_string(k + 1) + " 次）：" + HtmlEscaped(restart.reason);
            if (!restart.picture.empty()) {
                std::string url = RelativeUrl(folder, restart.picture);
                if (url.empty()) url = FileUrl(restart.picture);
                out += " <a class=\"restart-picture\" href=\"" + HtmlEscaped(url) + "\">截图</a>";
            }
            out += "</li>";
        }
        out += "</ul></div>\n";
    }

    Counts(out, report, total);

    out += "<h2>每个视频</h2>\n<main id=\"rows\">\n";
    for (const MorningRow& row : report.rows) Row(out, report, row, folder);
    if (report.rows.empty()) out += "<p class=\"line\">这一批没有视频。</p>\n";
    out += "</main>\n<footer>由 " + std::string(kProgramTitle) + " " + std::string(kVersionText) +
           " 生成。成品和截图的链接指向这台电脑上的文件。</footer>\n</body>\n</html>\n";
    return out;
}

std::string WriteMorningPage(const MorningReport& report, std::string* error) {
    const std::string path = report.pageFile.empty() ? MorningPagePath(report.csvReport) : report.pageFile;
    std::string why;
    if (!WriteFileAtomically(path, MorningPage(report), &why)) {
        if (error) *error = FileFailure(path, why);
        return {};
    }
    return path;
}

}  // namespace plemora
