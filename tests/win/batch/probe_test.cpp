// The batch subsystem's Win32 parts: the probe process and the component's download.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/batch_request_reader.h"
#include "media/duration_probe.h"
#include "batch/probe_tool.h"
#include "common/path_names.h"
#include "fake_main_view.h"
#include "loopback_server.h"
#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::FixturePath;
using testing::HostPathForWine;
using testing::Http;
using testing::ReadBytes;
using testing::RequestLog;
using testing::TempFolder;

// Gives each test its own program folder holding a runnable copy of the probe at the path
// ProbeToolPath names. The folder's name has Chinese characters and a space, so command lines are
// tried with both.
class FixedProbe : public ::testing::Test {
protected:
    void SetUp() override {
        folder = run.Folder("程序 目录");
        // copy_file creates no parent folders, so bin must exist first.
        CreateDirectoryTree(JoinPath(folder, "bin"));
        std::filesystem::copy_file(ToFsPath(HostPathForWine(PLEMORA_FIXED_PROBE)), ToFsPath(ProbeToolPath(folder)));
    }
    // The path repeats the folder name from SetUp, and the two must stay the same for the text to
    // land beside the tool.
    void Answer(const std::string& text) { run.Write("程序 目录/bin/ffprobe-answer.txt", text); }
    TempFolder run;
    std::string folder;
};

TEST_F(FixedProbe, ClipPathReachesTheToolWholeAndTheDurationComesBack) {
    Answer(ReadBytes(FixturePath("ffprobe\\mp4_h264_aac.ini")));
    const std::string clip = "D:\\素材 一\\片段 😀.mp4";
    EXPECT_EQ(ProbeDuration(SystemProcessRunner(), folder, clip, {}), 10'000'000);
    const std::string args = ReadBytes(JoinPath(JoinPath(folder, "bin"), "ffprobe-args.txt"));
    // The quotes are part of the match: the clip's path has spaces and would otherwise split into
    // several arguments.
    EXPECT_NE(args.find("-print_format ini -show_format -show_streams -i \"" + clip + "\""), std::string::npos) << args;

    Answer(ReadBytes(FixturePath("ffprobe\\mkv_stream_duration_na.ini")));
    EXPECT_EQ(ProbeDuration(SystemProcessRunner(), folder, clip, {}), 0);
}

TEST_F(FixedProbe, AStopEndsTheProbeAtOnce) {
    // The answer does hold a duration, so the 0 expected below can only come from the stop.
    Answer("sleep=120000\nduration=5.0\r\n");
    std::stop_source stop;
    // ProbeDuration blocks this thread, so the stop has to come from another.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ProbeDuration(SystemProcessRunner(), folder, "a.mp4", stop.get_token()), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));  // not the probe's two minutes
    // Destroying a thread that is still joinable ends the whole program; the checks above are
    // EXPECTs, so a failed one still reaches this join.
    stopper.join();
    // And a probe that overruns its time limit is ended too.
    const ProcessOutput late =
        SystemProcessRunner().Run(ProbeCommandLine(folder, "a.mp4"), {}, std::chrono::milliseconds(300));
    EXPECT_FALSE(late.finished);
}

TEST(ProbeToolDownload, PlacedOnlyWithTheRightDigest) {
    // Counts the tool's requests in the server's log. The log may already hold some, so the test
    // compares the count before and after.
    const auto downloads = [] {
        const std::string log = RequestLog();
        int count = 0;
        for (size_t at = log.find("GET /tool/ffprobe.exe"); at != std::string::npos;
             at = log.find("GET /tool/ffprobe.exe", at + 1)) {
            ++count;
        }
        return count;
    };
    const int before = downloads();
    constexpr const char* kSha256OfAbc = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    struct Case {
        std::string digest, caption;
        // The cases share one folder, so the one that places the tool comes last; earlier, its
        // file would still be there when the others expect none.
        bool placed;
    } cases[] = {{"", "可选组件", false}, {std::string(64, '0'), "校验失败", false}, {kSha256OfAbc, "组件正常", true}};
    TempFolder run;
    FakeMainView view;
    for (const Case& c : cases) {
        EnsureProbeTool(view, run.Path(), {Http("/tool/ffprobe.exe"), c.digest}, SystemDownloader(),
                        LogBoxAdvice(view));
        EXPECT_EQ(view.texts[Control::按钮12], c.caption);
        EXPECT_EQ(FileExists(ProbeToolPath(run.Path())), c.placed) << c.caption;
    }
    EXPECT_EQ(ReadBytes(ProbeToolPath(run.Path())), "abc");
    // The empty digest adds 0 requests, the wrong one 1 and the right one 1.
    EXPECT_EQ(downloads() - before, 2);  // none without a digest
}

}  // namespace
}  // namespace plemora
