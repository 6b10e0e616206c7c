#include "media/duration_probe.h"

#include <gtest/gtest.h>

#include <fstream>

#include "batch/batch_plan.h"
#include "media/media_duration.h"
#include "stand_in_probe.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FixturePath;
using testing::ReadBytes;
using testing::StandInProbe;
using testing::TempFolder;

TEST(ProbeDuration, RealOutputsAndValues) {
    EXPECT_EQ(ParseProbeDuration(ReadBytes(FixturePath("ffprobe/mp4_h264_aac.ini"))), 10'000'000);
    // The first "duration=" counts, even when a later section has a number.
    EXPECT_EQ(ParseProbeDuration(ReadBytes(FixturePath("ffprobe/mkv_stream_duration_na.ini"))), 0);
    // Fractions below a microsecond are dropped, not rounded: 0.0000015 s is 1.5 µs and gives 1. A
    // number whose line has no end counts as unread, so "duration=12" gives 0.
    const std::pair<std::string, int64_t> cases[] = {
        {"duration=10.010000\r\n", 10'010'000},
        {"duration=0.0000015\r\n", 1},
        {"duration=N/A\r\n", 0},
        {"duration=\r\n", 0},
        {"duration=12", 0},
        {"nothing\r\n", 0},
        {"x=1\r\nduration=3.5\r\n", 3'500'000},
        {"duration=7200.25\r\n", 7'200'250'000},
    };
    for (const auto& [output, micros] : cases) EXPECT_EQ(ParseProbeDuration(output), micros) << output;
}

TEST(ProbeDuration, RunsTheToolBesideTheProgram) {
    TempFolder run;
    StandInProbe runner;
    runner.answer = {true, "duration=2.5\r\n"};
    EXPECT_EQ(ProbeDuration(runner, run.Path(), "D:\\素材 1\\a.mp4", {}), 0);  // no tool: not even started
    EXPECT_TRUE(runner.command.empty());
    run.Write("bin/ffprobe.exe", "MZ");
    EXPECT_EQ(ProbeDuration(runner, run.Path(), "D:\\素材 1\\a.mp4", {}), 2'500'000);
    // Both paths are quoted because the clip's folder has a space in its name.
    EXPECT_EQ(runner.command, "\"" + ProbeToolPath(run.Path()) +
                                  "\" -print_format ini -show_format -show_streams -i \"D:\\素材 1\\a.mp4\"");
    EXPECT_EQ(runner.limit, kProbeTimeLimit);
    // The text still holds a good duration, so the 0 shows that a failed run outweighs whatever it
    // printed.
    runner.answer = {false, "duration=2.5\r\n"};  // stopped or over time
    EXPECT_EQ(ProbeDuration(runner, run.Path(), "a.mp4", {}), 0);
}

// The reasons a row gives for a file without a duration, as the guide's table of statuses names them.
TEST(ProbeDuration, TheGuideExplainsEachReasonInItsWords) {
    std::ifstream in(ToFsPath(JoinPath(testing::HostPathForWine(PLEMORA_SOURCE_TREE), "docs/使用说明.html")),
                     std::ios::binary);
    const std::string guide(std::istreambuf_iterator<char>(in), {});
    const size_t section = guide.find("id=\"status\"");
    ASSERT_NE(section, std::string::npos);
    const std::string statuses = guide.substr(section);
    // The guide puts "…" where the format and the folder vary. The + 4 keeps ".exe" itself in the
    // part that must match.
    const std::string needsProbe = std::string(kNeedsProbeStart) + "…" +
                                   std::string(kNeedsProbeEnd.substr(0, kNeedsProbeEnd.find(".exe") + 4)) + "…";
    // The first reason must fill its whole cell, the second may go on after its fixed words, and
    // the third is matched only as the start of a cell.
    for (const std::string& shown : {UnmeasuredStatus(kNotMediaReason) + "</td>",
                                     UnmeasuredStatus(kIncompleteReason) + "…</td>", UnmeasuredStatus(needsProbe)})
        EXPECT_NE(statuses.find("<td>" + shown), std::string::npos) << shown;
}

}  // namespace
}  // namespace plemora
