/*
 * Drives the morning page, the HTML summary of a finished batch, from hand-built reports and
 * checks both the figures and the markup. Row and Report fill in plain defaults, a test overrides
 * the fields it is about, and MorningPage renders the result to a string. Element then cuts one
 * element out by its id, so a match elsewhere on the page cannot satisfy the check. The helpers
 * under the page, such as CountsPerTemplate, AdviceFor, FileUrl, RelativeUrl and ClipsPerHour, are
 * also called directly. Two tests touch the disk: one reads the user guide from the source tree,
 * the other writes a page into a temporary folder.
 */
#include "batch/morning_page.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "common/paths.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// A fixed instant instead of the current time, so that a report is the same on every run. Read as
// UTC it is the stamp in the CSV name that Report gives.
const auto kNight = std::chrono::system_clock::from_time_t(1'700'000'000);

// Product, picture, remark and lengths stay at their defaults; a test that needs them sets them
// afterwards. An empty status stands for a clip the batch never reached.
MorningRow Row(int number, std::string status, std::string templateName = "") {
    MorningRow row;
    row.number = number;
    row.clip = "D:\\素材\\第" + std::to_string(number) + "个.mp4";
    row.status = std::move(status);
    row.templateName = std::move(templateName);
    return row;
}

// The default is a batch with one template, where rows need not name theirs. The folder of
// csvReport matters: it is the one that pictures are linked relative to.
MorningReport Report(std::vector<MorningRow> rows, std::vector<std::string> templates = {"口播"}) {
    MorningReport report;
    report.batchName = "批量处理";
    report.csvReport = "D:\\成品\\批量报告-20231114-221320.csv";
    report.started = kNight;
    report.ended = kNight + std::chrono::hours(8);
    report.templates = std::move(templates);
    report.rows = std::move(rows);
    return report;
}

// The text of the page's element with `id`, tags and all, up to its closing tag.
std::string Element(const std::string& page, const std::string& id, const std::string& tag) {
    // The cut begins at the id attribute, not at the tag's opening bracket, so expected texts must
    // not include what stands before the id.
    const size_t start = page.find("id=\"" + id + "\"");
    if (start == std::string::npos) return {};
    // Ends at the first closing tag of that name, so an element nesting its own kind would be cut
    // short. With no closing tag, npos minus start still exceeds what is left and substr runs to
    // the page's end.
    return page.substr(start, page.find("</" + tag + ">", start) - start);
}

// The text without its tags, every run of blanks one space.
std::string Untagged(std::string_view html) {
    std::string text;
    bool inTag = false;
    for (const char c : html) {
        if (c == '<' || c == '>') {
            // Either bracket is dropped and nothing put in its place, so "a<b>c</b>" becomes "ac".
            // Entities are not decoded: both sides of a comparison must spell them alike.
            inTag = c == '<';
        } else if (!inTag && !(std::isspace(static_cast<unsigned char>(c)) && text.ends_with(' '))) {
            // The cast is needed because the bytes of Chinese text are negative where char is
            // signed, and isspace is undefined for those. The blank test looks at the text kept so
            // far, so blanks on both sides of a tag also merge: "a <i> b" gives "a b".
            text += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
        }
    }
    return text;
}

// Nothing of the page comes from elsewhere.
void ExpectSelfContained(const std::string& page) {
    // The list leaves out "file:", since links to products and to pictures outside the page's
    // folder use it.
    for (const char* outside : {"<script", "<link", "http:", "https:", "url(", "@import", "<iframe"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

// Every row counts once, for its own template (or the batch's only one), and the templates' counts add up to
// the total, on the page as in the figures.
TEST(MorningPage, CountsPerTemplateAddUp) {
    struct Case {
        std::vector<std::string> templates;
        std::vector<MorningRow> rows;
        // The five figures are done, failed, skipped, stopped and not reached, in that order.
        std::vector<std::pair<std::string, MorningCounts>> expected;
    };
    // In the first case rows 5 and 7 both count as not reached, one by its empty status and one by
    // its wording, hence {2, 1, 1, 1, 2} for seven rows. In the second, 甲 gets row 3 done, row 2
    // failed and row 7 not reached.
    const Case cases[] = {
        // One template: rows name none.
        {{"口播"},
         {Row(1, "成功"), Row(2, "导出超时"), Row(3, "已有成品，跳过"), Row(4, "成功"), Row(5, ""), Row(6, "已停止"),
          Row(7, "未处理（批量已停止）")},
         {{"口播", {2, 1, 1, 1, 2}}}},
        // Several: in the batch's order, a template no row used stays at zero, a row's unknown one comes last.
        {{"甲", "乙", "丙"},
         {Row(1, "成功", "乙"), Row(2, "成品时长不符", "甲"), Row(3, "成功", "甲"),
          Row(4, "时长读取失败：文件不完整…", "乙"), Row(5, "已有成品，跳过", "丁"), Row(6, "成功", "乙"),
          Row(7, "", "甲")},
         {{"甲", {1, 1, 0, 0, 1}}, {"乙", {2, 1, 0, 0, 0}}, {"丙", {}}, {"丁", {0, 0, 1, 0, 0}}}},
        // Several, and a row without one.
        {{"甲", "乙"}, {Row(1, "成功", "甲"), Row(2, "失败")}, {{"甲", {1, 0, 0, 0, 0}}, {"乙", {}}, {"", {0, 1, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        const MorningReport report = Report(c.rows, c.templates);
        const std::vector<TemplateCounts> counts = CountsPerTemplate(report);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(counts.size(), c.expected.size());
        MorningCounts sum;
        for (size_t i = 0; i < counts.size(); ++i) {
            const auto& [name, want] = c.expected[i];
            EXPECT_EQ(counts[i].name, name);
            EXPECT_EQ(counts[i].counts.done, want.done) << name;
            EXPECT_EQ(counts[i].counts.failed, want.failed) << name;
            EXPECT_EQ(counts[i].counts.skipped, want.skipped) << name;
            EXPECT_EQ(counts[i].counts.stopped, want.stopped) << name;
            EXPECT_EQ(counts[i].counts.notReached, want.notReached) << name;
            sum.done += counts[i].counts.done;
            sum.failed += counts[i].counts.failed;
            sum.skipped += counts[i].counts.skipped;
            sum.stopped += counts[i].counts.stopped;
            sum.notReached += counts[i].counts.notReached;
        }
        // Compares with the number of rows, so a row dropped or counted under two templates shows
        // up even if the expected figures were wrong in the same way.
        EXPECT_EQ(sum.All(), static_cast<int>(c.rows.size()));

        const std::string page = MorningPage(report);
        const std::string table = Element(page, "counts", "table");
        // The two columns depend on the whole batch, not on one template. In the second case the
        // sum is 3 done, 2 failed, 1 skipped, 0 stopped and 1 not reached, so the table has the
        // 未处理 column but no 已停止 one.
        const bool anyNotReached = sum.notReached > 0, anyStopped = sum.stopped > 0;
        EXPECT_EQ(table.find("<th>未处理</th>") != std::string::npos, anyNotReached);
        EXPECT_EQ(table.find("<th>已停止</th>") != std::string::npos, anyStopped);
        // Builds the cells without gaps, in column order, with the optional columns chosen by the
        // batch's sum. A template with zero in a shown column therefore still needs its cell, or
        // the row would shift against the headings.
        const auto cells = [&](const MorningCounts& n) {
            return "<td class=\"done\">" + std::to_string(n.done) + "</td><td class=\"failed\">" +
                   std::to_string(n.failed) + "</td><td class=\"skipped\">" + std::to_string(n.skipped) + "</td>" +
                   (anyStopped ? "<td class=\"stopped\">" + std::to_string(n.stopped) + "</td>" : "") +
                   (anyNotReached ? "<td class=\"not-reached\">" + std::to_string(n.notReached) + "</td>" : "") +
                   "<td class=\"all\">" + std::to_string(n.All()) + "</td>";
        };
        // Rows without a template are grouped under an empty name, which the table replaces with a
        // label.
        for (const auto& [name, want] : c.expected)
            EXPECT_NE(
                table.find("<td>" + (name.empty() ? std::string("（未注明模板）") : name) + "</td>" + cells(want)),
                std::string::npos)
                << name << "\n"
                << table;
        EXPECT_NE(table.find("<tr class=\"total\"><td>合计</td>" + cells(sum)), std::string::npos) << table;
        ExpectSelfContained(page);
    }
}

// The failures' kinds counted by the status before its colon, per template and in total.
TEST(MorningPage, FailuresCountedByKind) {
    // Rows 4 and 2 differ after the colon, rows 6 and 7 only in the bracketed seconds; each pair
    // must come out as one kind, so the bracket is cut off as well as the colon's part. The
    // expected order is that in which the kinds first occur among the rows.
    const std::string table =
        Element(MorningPage(Report(
                    {Row(1, "导出超时", "甲"), Row(2, "时长读取失败：文件不完整…", "甲"), Row(3, "导出超时", "乙"),
                     Row(4, "时长读取失败：这种格式（.mkv）需要 ffprobe.exe…", "甲"), Row(5, "成功", "甲"),
                     Row(6, "成品时长不符（预期 18.51 秒，实际 5.00 秒）", "乙"),
                     Row(7, "成品时长不符（预期 12.50 秒，实际 3.00 秒）", "乙")},
                    {"甲", "乙"})),
                "counts", "table");
    EXPECT_NE(table.find("<td class=\"kinds\">导出超时 1、时长读取失败 2</td>"), std::string::npos) << table;
    EXPECT_NE(table.find("<td class=\"kinds\">导出超时 1、成品时长不符 2</td>"), std::string::npos) << table;
    // Starts at the total row so that a template's cell cannot match. If that row were absent,
    // substr would throw at npos and the test would fail there.
    const std::string total = table.substr(table.find("<tr class=\"total\">"));
    EXPECT_NE(total.find("<td class=\"kinds\">导出超时 2、时长读取失败 2、成品时长不符 2</td></tr>"), std::string::npos)
        << table;
}

// A row's kind and what the page tells to do about it go by the start of its status.
TEST(MorningPage, StatusKindsAndAdvice) {
    struct Case {
        std::string_view status;
        MorningKind kind;
        std::string_view advice;  // part of it; "" for the general one
    };
    // Several failures end in 已停止 and still count as Failed, since the start decides. Statuses
    // beginning with 时长读取失败 share that start but need different advice by the reason after the
    // colon, and an unlisted reason falls back to the general sentence.
    constexpr Case cases[] = {
        {"成功", MorningKind::Done, ""},
        {"已有成品，跳过", MorningKind::Skipped, "先把旧成品移走"},
        {"", MorningKind::NotReached, ""},
        {"导出超时", MorningKind::Failed, "导出超时秒数"},
        {"打开草稿超时", MorningKind::Failed, "打开窗口超时秒数"},
        {"剪映窗口被遮挡，已停止", MorningKind::Failed, "关闭或移开那个窗口"},
        {"未找到剪映窗口，已停止", MorningKind::Failed, "停在草稿列表"},
        {"时长读取失败：这种格式（.mkv）需要 ffprobe.exe，请放进 bin", MorningKind::Failed, "ffprobe.exe"},
        {"时长读取失败：文件不完整（moov 缺失）", MorningKind::Failed, "重新复制或导出"},
        {"时长读取失败：文件不是视频或已损坏", MorningKind::Failed, "用播放器打开"},
        {"时长读取失败：别的原因", MorningKind::Failed, ""},
        {"失败", MorningKind::Failed, "同名文件"},
        {"草稿保存失败：磁盘已满", MorningKind::Failed, "检查磁盘空间"},
        {"连续超时，已停止", MorningKind::Failed, "重启电脑和剪映"},
        {"成品时长不符（预期 12.73 秒，实际 8.20 秒）", MorningKind::Failed, "成品时长误差秒数"},
        {"重启剪映后仍然失败", MorningKind::Failed, "单独再做一次"},
        {"剪映无法重新启动，已停止", MorningKind::Failed, "剪映程序"},
        {"剪映重启次数过多，已停止", MorningKind::Failed, "正常工作"},
    };
    // Obtained through a status no entry matches, so the cases with no advice of their own can be
    // compared with the exact fallback.
    const std::string_view general = AdviceFor("不认识的状态");
    EXPECT_NE(general.find("每日日志"), std::string_view::npos);
    for (const Case& c : cases) {
        EXPECT_EQ(KindOfStatus(c.status), c.kind) << c.status;
        // Clips that are done or were never reached need no action, so their advice is not looked
        // at.
        if (c.kind != MorningKind::Failed && c.kind != MorningKind::Skipped) continue;
        const std::string_view advice = AdviceFor(c.status);
        if (c.advice.empty()) {
            EXPECT_EQ(advice, general) << c.status;
        } else {
            EXPECT_NE(advice.find(c.advice), std::string_view::npos) << c.status << ": " << advice;
        }
    }
    // On the page, under the failed row only; the skipped ones told once.
    std::string page = MorningPage(Report({Row(1, "成功"), Row(2, "导出超时"), Row(3, "不认识的状态")}));
    EXPECT_EQ(Element(page, "row-1", "section").find("怎么办"), std::string::npos);
    EXPECT_EQ(page.find("id=\"skipped\""), std::string::npos);
    EXPECT_NE(Element(page, "row-2", "section").find("怎么办：" + std::string(AdviceFor("导出超时"))),
              std::string::npos);
    EXPECT_NE(Element(page, "row-3", "section").find("怎么办：" + std::string(general)), std::string::npos);
    // Two skipped rows must give one paragraph holding their number, with no advice in the rows
    // themselves.
    page = MorningPage(Report({Row(1, "已有成品，跳过"), Row(2, "已有成品，跳过"), Row(3, "成功")}));
    EXPECT_EQ(Element(page, "row-1", "section").find("怎么办"), std::string::npos);
    EXPECT_NE(
        Element(page, "skipped", "p").find("跳过的 2 个视频，保存文件夹里已经有它们的成品。要重做就先把旧成品移走。"),
        std::string::npos);
}

// Each sentence is the guide's own, in its table of statuses.
TEST(MorningPage, TheAdviceIsTheGuides) {
    std::ifstream in(ToFsPath(JoinPath(testing::HostPathForWine(PLEMORA_SOURCE_TREE), "docs/使用说明.html")),
                     std::ios::binary);
    // The empty braces are the end iterator. A guide that cannot be opened reads as an empty
    // string and is caught by the assertion on its status section.
    const std::string guide(std::istreambuf_iterator<char>(in), {});
    const size_t section = guide.find("id=\"status\"");
    ASSERT_NE(section, std::string::npos);
    // The text starts inside the opening tag, so the rest of that tag is kept as words, which does
    // not disturb a search. It runs on to the end of the guide.
    const std::string statuses = Untagged(guide.substr(section));
    // Guards the loop, which would pass without checking anything if the list were empty.
    ASSERT_GE(StatusAdvices().size(), 12u);
    for (const StatusAdvice& advice : StatusAdvices()) {
        EXPECT_NE(statuses.find(std::string(advice.statusPrefix)), std::string::npos) << advice.statusPrefix;
        EXPECT_NE(statuses.find(Untagged(advice.html)), std::string::npos) << advice.statusPrefix;
    }
}

// The user's texts never become markup: not in the text, not in an attribute.
TEST(MorningPage, UserTextIsEscaped) {
    // Holds the five characters that matter in HTML text or quoted attributes, and is then put in
    // every field of the report that a user or a file name can fill here.
    const std::string evil = "<b>&\"x'.mp4";
    MorningRow row = Row(1, "时长读取失败：" + evil, evil);
    row.clip = "D:\\素材\\" + evil;
    row.product = "D:\\成品\\" + evil;
    row.remark = "移开了 " + evil;
    row.picture = "D:\\成品\\截图\\" + evil + ".png";
    MorningReport report = Report({row}, {evil});
    report.stopped = true;
    report.stopReason = evil;
    report.restarts = {{kNight, evil}};
    const std::string page = MorningPage(report);
    // The whole string would also be gone if just one character were escaped, so the next two
    // checks look for the tag and the apostrophe separately.
    EXPECT_EQ(page.find(evil), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("x'"), std::string::npos);
    const std::string escaped = "&lt;b&gt;&amp;&quot;x&#39;.mp4";
    for (const std::string& shown :
         {"<span class=\"name\">" + escaped + "</span>", "素材：D:\\素材\\" + escaped, "备注：移开了 " + escaped,
          "（第 1 次）：" + escaped, "<span class=\"status\">时长读取失败：" + escaped + "</span>", "模板：" + escaped,
          "<td>" + escaped + "</td>", "已停止：" + escaped})
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    // Inside a link the same name is percent-encoded instead of turned into entities.
    const std::string url = "%3Cb%3E%26%22x%27.mp4";
    // The product is linked by its full path, while the picture, lying under the CSV's folder,
    // gets a relative address.
    EXPECT_NE(page.find("href=\"file:///D:/%E6%88%90%E5%93%81/" + url + "\""), std::string::npos);
    EXPECT_NE(page.find("src=\"%E6%88%AA%E5%9B%BE/" + url + ".png\""), std::string::npos);
    ExpectSelfContained(page);
}

// A link reaches the file whatever its name holds; a picture under the page's folder is linked relatively, so
// that the folder can be moved or shared whole.
TEST(MorningPage, LinksForChineseSpacesHashesAndPercents) {
    struct Case {
        std::string_view path, url;
    };
    // Unencoded, # would start a fragment, ? a query and % an escape, and the link would lead to
    // another name. The drive's colon and the slashes stay as they are, and the server of a
    // network path becomes the host part of the address.
    constexpr Case urls[] = {
        {"D:\\成品\\口播 1.mp4", "file:///D:/%E6%88%90%E5%93%81/%E5%8F%A3%E6%92%AD%201.mp4"},
        {"D:\\成品\\#3 100%.mp4", "file:///D:/%E6%88%90%E5%93%81/%233%20100%25.mp4"},
        {"c:/a+b;c=d?.mp4", "file:///c:/a%2Bb%3Bc%3Dd%3F.mp4"},
        {"\\\\nas\\共享\\a.mp4", "file://nas/%E5%85%B1%E4%BA%AB/a.mp4"},
        {"/tmp/晚上 #1/x.png", "file:///tmp/%E6%99%9A%E4%B8%8A%20%231/x.png"},
    };
    for (const Case& c : urls) EXPECT_EQ(FileUrl(c.path), c.url) << c.path;

    struct Relative {
        std::string_view folder, path, url;
    };
    // An empty result means the path is not below the folder, and the page then uses the full file
    // address. The folder must match up to a separator, with or without one at its own end; the
    // folder itself and an empty folder give no relative address.
    constexpr Relative relatives[] = {
        {"D:\\成品", "D:\\成品\\截图\\第 3 个 #1.png", "%E6%88%AA%E5%9B%BE/%E7%AC%AC%203%20%E4%B8%AA%20%231.png"},
        {"D:\\成品\\", "D:\\成品\\a%.png", "a%25.png"},
        {"/tmp/out", "/tmp/out/x:y.png", "x%3Ay.png"},  // not read as a scheme
        {"D:\\成品", "D:\\成品二\\a.png", ""},          // a sibling that starts alike
        {"D:\\成品", "E:\\成品\\a.png", ""},
        {"D:\\成品", "D:\\成品", ""},
        {"", "a.png", ""},
#ifdef _WIN32
        {"d:\\成品", "D:\\成品\\a.png", "a.png"},  // names without regard to case, as Windows has them
#else
        {"/tmp/Out", "/tmp/out/a.png", ""},
#endif
    };
    for (const Relative& r : relatives) EXPECT_EQ(RelativeUrl(r.folder, r.path), r.url) << r.path;

    // The first row's picture lies below the CSV's folder, the second's on another drive, so one
    // page shows both forms of link.
    MorningRow inside = Row(1, "导出超时"), outside = Row(2, "打开草稿超时");
    inside.product = "D:\\成品\\#3 100%.mp4";
    inside.picture = "D:\\成品\\截图\\第 3 个 #1.png";
    outside.picture = "E:\\别处\\100% 截图.png";
    const std::string page = MorningPage(Report({inside, outside}));
    const std::string first = Element(page, "row-1", "section"), second = Element(page, "row-2", "section");
    EXPECT_NE(first.find("<a class=\"product\" href=\"file:///D:/%E6%88%90%E5%93%81/%233%20100%25.mp4\">D:\\成品\\#3 "
                         "100%.mp4</a>"),
              std::string::npos)
        << first;
    const std::string picture = "%E6%88%AA%E5%9B%BE/%E7%AC%AC%203%20%E4%B8%AA%20%231.png";
    EXPECT_NE(first.find("<img class=\"picture\" src=\"" + picture + "\""), std::string::npos) << first;
    EXPECT_NE(first.find("<a href=\"" + picture + "\">"), std::string::npos) << first;
    const std::string far = "file:///E:/%E5%88%AB%E5%A4%84/100%25%20%E6%88%AA%E5%9B%BE.png";
    EXPECT_NE(second.find("<img class=\"picture\" src=\"" + far + "\""), std::string::npos) << second;
    EXPECT_NE(second.find("<a href=\"" + far + "\">"), std::string::npos) << second;
    EXPECT_EQ(second.find("class=\"product\""), std::string::npos);  // no product, no link
    // The CSV lies in the page's own folder, so its relative address is just the encoded file
    // name.
    EXPECT_NE(page.find("<a href=\"%E6%89%B9%E9%87%8F%E6%8A%A5%E5%91%8A-20231114-221320.csv\">"), std::string::npos);
}

// The batch's time, and the clips it reached per hour of it: those never reached are not counted.
TEST(MorningPage, ElapsedAndClipsPerHour) {
    using std::chrono::seconds;
    struct Case {
        seconds elapsed;
        int reached, notReached;
        std::string_view shownElapsed, shownRate;
        double rate;  // < 0: none
    };
    // For example, 149 clips in 3725 seconds make 149 × 3600 / 3725 = 144 an hour, and 180 in 7.5
    // hours make 24; counting the 30 left over would give 28. With no time elapsed, or less than
    // none, there is no rate to divide out, and the page shows a dash.
    const Case cases[] = {
        {seconds(8 * 3600), 200, 0, "8 小时 0 分 0 秒", "25", 25},
        {seconds(7 * 3600 + 30 * 60), 180, 30, "7 小时 30 分 0 秒", "24", 24},
        {seconds(3600 + 2 * 60 + 5), 149, 0, "1 小时 2 分 5 秒", "144", 144},
        {seconds(90), 3, 0, "1 分 30 秒", "120", 120},
        {seconds(3600 * 2), 49, 1, "2 小时 0 分 0 秒", "24.5", 24.5},
        {seconds(59), 0, 4, "59 秒", "0", 0},
        {seconds(0), 1, 0, "0 秒", "—", -1},
        {seconds(-5), 1, 0, "0 秒", "—", -1},  // the clock set back during the night
    };
    for (const Case& c : cases) {
        std::vector<MorningRow> rows;
        // The reached rows come first and cycle through failed, done and skipped, so the rate must
        // count all three kinds. The rest get an empty status.
        for (int i = 0; i < c.reached + c.notReached; ++i)
            rows.push_back(Row(i + 1, i >= c.reached ? ""
                                      : i % 3 == 0   ? "导出超时"
                                      : i % 3 == 1   ? "成功"
                                                     : "已有成品，跳过"));
        MorningReport report = Report(rows);
        report.ended = report.started + c.elapsed;
        const std::optional<double> rate = ClipsPerHour(report);
        if (c.rate < 0) {
            EXPECT_FALSE(rate) << c.shownElapsed;
        } else {
            // Stops here on an empty optional, which must not be dereferenced below.
            ASSERT_TRUE(rate) << c.shownElapsed;
            EXPECT_NEAR(*rate, c.rate, 1e-6) << c.shownElapsed;
        }
        const std::string page = MorningPage(report);
        EXPECT_NE(page.find("<span id=\"elapsed\">" + std::string(c.shownElapsed) + "</span>，处理了 " +
                            std::to_string(c.reached) + " 个视频，平均每小时 <span id=\"per-hour\">" +
                            std::string(c.shownRate) + "</span> 个"),
                  std::string::npos)
            << c.shownElapsed << "\n"
            << Element(page, "elapsed", "td");
    }
}

// The length found against the expected one, with the places that tell them apart.
TEST(MorningPage, LengthsFoundAgainstExpected) {
    struct Case {
        // In microseconds; zero means that no length was expected, and the page then leaves that
        // half out.
        int64_t expected;
        std::optional<int64_t> found;
        std::string_view shown;  // "" for nothing shown
    };
    // Two decimals are enough when the lengths are equal or already differ there. 12.733 against
    // 12.73 would read the same with two, so both get three, and a difference of one microsecond
    // takes both to six.
    const Case cases[] = {
        {12'730'000, 12'730'000, "12.73 秒 / 预期 12.73 秒"},
        {12'730'000, 12'700'000, "12.70 秒 / 预期 12.73 秒"},
        {12'730'000, 12'733'000, "12.733 秒 / 预期 12.730 秒"},
        {12'730'000, 12'730'001, "12.730001 秒 / 预期 12.730000 秒"},
        {12'730'000, std::nullopt, "预期 12.73 秒"},
        {0, 5'000'000, "5.00 秒"},
        {0, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        MorningRow row = Row(1, "成品时长不符");
        row.expectedUs = c.expected;
        row.foundUs = c.found;
        const std::string section = Element(MorningPage(Report({row})), "row-1", "section");
        if (c.shown.empty()) {
            // The colon belongs to the search: the row's status, 成品时长不符, contains 时长 itself.
            EXPECT_EQ(section.find("时长："), std::string::npos) << section;
        } else {
            EXPECT_NE(section.find("<span class=\"length\">时长：" + std::string(c.shown) + "</span>"),
                      std::string::npos)
                << c.shown << "\n"
                << section;
        }
    }
}

// A stopped batch says so at the top, why, and how many clips it left; one that ran to its end does not.
TEST(MorningPage, AStoppedBatchSaysSo) {
    // Rows 3 and 4 are the two clips left over. Row 2 has a status ending in 已停止 but was reached,
    // so it is not among them.
    MorningReport report = Report({Row(1, "成功"), Row(2, "剪映窗口被遮挡，已停止"), Row(3, ""), Row(4, "")});
    report.batchName = "抠图换背景";
    report.stopped = true;
    report.stopReason = "剪映窗口被遮挡，批量处理已停止";
    std::string page = MorningPage(report);
    EXPECT_NE(
        page.find("<div class=\"box problems\" id=\"stopped\">抠图换背景已停止：剪映窗口被遮挡，批量处理已停止。还有 "
                  "2 个视频没有处理。</div>"),
        std::string::npos)
        << page;
    EXPECT_NE(Element(page, "row-3", "section").find("<span class=\"status\">未处理</span>"), std::string::npos);
    EXPECT_EQ(page.find("id=\"all-fine\""), std::string::npos);

    report.stopReason.clear();
    // Keeps the one finished row, so no clip is left over. The sentence on the remaining clips
    // must then vanish, which the closing tag right after the full stop in the expected text
    // proves.
    report.rows.resize(1);
    page = MorningPage(report);
    EXPECT_NE(page.find("id=\"stopped\">抠图换背景已停止。</div>"), std::string::npos);  // stopped by the user

    report.stopped = false;
    page = MorningPage(report);
    // Searches the whole page, so neither the box nor a table heading may use the word once the
    // batch has run to its end.
    EXPECT_EQ(page.find("已停止"), std::string::npos);
    EXPECT_NE(page.find("id=\"all-fine\""), std::string::npos);
}

// The page lies beside the CSV under its stem, whole; a folder that cannot take it says why.
TEST(MorningPage, WrittenBesideTheCsv) {
    TempFolder output;
    MorningReport report = Report({Row(1, "成功"), Row(2, "导出超时")});
    // The number in brackets belongs to the stem and must survive into the page's name. No CSV is
    // written here: the path serves as a name alone.
    report.csvReport = JoinPath(output.Path(), "批量报告-20231114-221320 (2).csv");
    report.restarts = {{kNight + std::chrono::minutes(30), "导出超时"},
                       {kNight + std::chrono::hours(2), "剪映没有响应"}};
    std::string error;
    const std::string path = WriteMorningPage(report, &error);
    EXPECT_EQ(path, JoinPath(output.Path(), "批量报告-20231114-221320 (2).html"));
    EXPECT_EQ(error, "");
    // Renders the report a second time, so the page may depend on nothing but the report, not on
    // the current time for instance.
    EXPECT_EQ(ReadBytes(path), MorningPage(report));
    const std::string restarts = Element(ReadBytes(path), "restarts", "div");
    // The search begins at the blank before the sentence and leaves unchecked what the item says
    // ahead of it.
    EXPECT_NE(restarts.find(" 剪映已重新启动（第 1 次）：导出超时</li>"), std::string::npos) << restarts;
    EXPECT_NE(restarts.find(" 剪映已重新启动（第 2 次）：剪映没有响应</li>"), std::string::npos) << restarts;
    const std::filesystem::directory_iterator files(ToFsPath(output.Path()));
    EXPECT_EQ(std::distance(begin(files), end(files)), 1);  // no temporary left

    // The folder does not exist, and writing must fail instead of creating it: the returned path
    // is empty and the error is filled in.
    report.csvReport = JoinPath(output.Path(), "没有的文件夹/批量报告.csv");
    EXPECT_EQ(WriteMorningPage(report, &error), "");
    EXPECT_NE(error, "");
    // The extension is replaced whatever its case.
    EXPECT_EQ(MorningPagePath("D:\\成品\\批量报告-20231114-221320.CSV"), "D:\\成品\\批量报告-20231114-221320.html");
}

}  // namespace
}  // namespace plemora
