// The morning page of a night's batch, for the browser check and the screenshot: successes over two templates, a
// time-out with its picture under the page's folder, a restart of the editor, a length mismatch with its picture
// elsewhere, a skipped clip. Names with Chinese, blanks, '#' and '%'.
//   morning-sample OUTPUT_DIR ELSEWHERE_DIR
// writes the page beside where the CSV report would be and prints page=, then a line per row (row=N STATUS),
// product=, picture= (PNGs for the caller to put there) and restart= (the restart's line as the page has it).
#include <cstdio>
#include <string>

#include "batch/morning_page.h"
#include "common/local_time.h"
#include "common/paths.h"

namespace plemora {
namespace {

int Run(const std::string& output, const std::string& elsewhere) {
    using std::chrono::minutes;
    using std::chrono::seconds;
    const auto start = std::chrono::system_clock::from_time_t(1'716'246'600);
    MorningReport report;
    report.batchName = "批量处理";
    report.csvReport = JoinPath(output, "批量报告-" + FormatLocalTime(start, "%Y%m%d-%H%M%S") + ".csv");
    report.started = start;
    report.ended = start + minutes(7 * 60 + 42) + seconds(9);
    report.templates = {"口播 早安", "探店 #2"};
    report.restarts = {{start + minutes(151), "导出超时后剪映没有响应"}};
    report.rows.reserve(7);  // the rows are amended through pointers as they are added
    const std::string clips = "D:\\素材\\晚上 5月20日\\";
    const auto row = [&](int number, std::string clip, std::string templateName, std::string status,
                         std::string product, int64_t expected, std::optional<int64_t> found) {
        MorningRow r;
        r.number = number;
        r.clip = clips + clip;
        r.templateName = std::move(templateName);
        r.status = std::move(status);
        r.product = product.empty() ? std::string() : JoinPath(output, product);
        r.expectedUs = expected;
        r.foundUs = found;
        report.rows.push_back(std::move(r));
        return &report.rows.back();
    };
    row(1, "早安 第1条.mp4", "口播 早安", "成功", "早安 第1条.mp4", 12'730'000, 12'730'000);
    row(2, "100% 真实 #1.mp4", "探店 #2", "成功", "100% 真实 #1.mp4", 15'000'000, 15'000'000);
    MorningRow* timedOut = row(3, "早安 第3条.mp4", "口播 早安", "导出超时", "", 12'730'000, std::nullopt);
    timedOut->remark = "剪映后来导出了，已改名为 超时导出-早安 第3条.mp4";
    timedOut->picture = JoinPath(output, "截图/第 3 个 导出超时 #1.png");
    row(4, "早安 第4条.mp4", "口播 早安", "成功", "早安 第4条.mp4", 12'730'000, 12'730'000);
    MorningRow* mismatch =
        row(5, "探店 第5条.mp4", "探店 #2", "成品时长不符", "探店 第5条.mp4", 15'000'000, 14'520'000);
    mismatch->picture = JoinPath(elsewhere, "截图 #5 100%.png");
    row(6, "早安 第6条.mp4", "口播 早安", "已有成品，跳过", "早安 第6条.mp4", 12'730'000, std::nullopt);
    row(7, "探店 第7条.mp4", "探店 #2", "成功", "探店 第7条.mp4", 15'000'000, 15'000'000);

    std::string error;
    const std::string page = WriteMorningPage(report, &error);
    if (page.empty()) {
        std::fprintf(stderr, "morning-sample: cannot write the page: %s\n", error.c_str());
        return 1;
    }
    std::printf("page=%s\n", page.c_str());
    for (const MorningRow& r : report.rows) {
        std::printf("row=%d %s\n", r.number, r.status.c_str());
        if (!r.product.empty()) std::printf("product=%s\n", r.product.c_str());
        if (!r.picture.empty()) std::printf("picture=%s\n", r.picture.c_str());
    }
    for (size_t k = 0; k < report.restarts.size(); ++k)
        std::printf("restart=%s 剪映已重新启动（第 %zu 次）：%s\n",
                    FormatLocalTime(report.restarts[k].at, "%Y-%m-%d %H:%M:%S").c_str(), k + 1,
                    report.restarts[k].reason.c_str());
    return 0;
}

}  // namespace
}  // namespace plemora

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: morning-sample OUTPUT_DIR ELSEWHERE_DIR\n");
        return 2;
    }
    return plemora::Run(argv[1], argv[2]);
}
