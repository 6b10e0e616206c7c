// The checks of an export against real small MP4s written to disk: only a whole MP4 of the draft's length, made
// after the export started, is the clip's.
#include "media/export_check.h"

#include <gtest/gtest.h>

#include "mini_media.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using namespace std::chrono_literals;
using testing::MiniMp4;
using testing::MiniMp4WithNote;
using testing::TempFolder;
using Outcome = ExportCheck::Outcome;

TEST(ExportCheck, OnlyAWholeMp4OfTheDraftsLengthMadeAfterTheStartIsTheClips) {
    const std::string whole = MiniMp4(10.5);
    struct Case {
        const char* name;
        std::string bytes;
        // Added to the time just after the write: -60s means the export began a minute before the
        // file was made, 10s that the file was already there when it began.
        std::chrono::seconds startedAfterWriting;  // when the export started, from the file's writing
        Outcome outcome;
        // Also filled in for LengthOff and Older, so the length found can be reported; it is 0
        // only when the file can't be read.
        int64_t foundUs;
        const char* problem;  // part of it
    } cases[] = {
        {"the draft's length", whole, -60s, Outcome::Ours, 10'500'000, ""},
        {"with a note after the media", MiniMp4WithNote(10.5, "draft=a;duration=10500000"), -60s, Outcome::Ours,
         10'500'000, ""},
        {"longer by the tolerance", MiniMp4(10.75), -60s, Outcome::Ours, 10'750'000, ""},
        {"shorter by the tolerance", MiniMp4(10.25), -60s, Outcome::Ours, 10'250'000, ""},
        {"longer by more", MiniMp4(10.751), -60s, Outcome::LengthOff, 10'751'000, ""},
        {"shorter by more", MiniMp4(10.249), -60s, Outcome::LengthOff, 10'249'000, ""},
        {"of another draft", MiniMp4(3), -60s, Outcome::LengthOff, 3'000'000, ""},
        {"cut in its media data", whole.substr(0, whole.size() - 1), -60s, Outcome::Unreadable, 0, "不完整"},
        {"cut in its index", whole.substr(0, 120), -60s, Outcome::Unreadable, 0, "不完整"},
        {"nothing written yet", "", -60s, Outcome::Unreadable, 0, "moov"},
        {"a text", "draft=a;duration=10500000", -60s, Outcome::Unreadable, 0, "不是常见的 MP4"},
        {"made well before the export", whole, 10s, Outcome::Older, 10'500'000, ""},
        {"made before, by the clock's margin", whole, 1s, Outcome::Ours, 10'500'000, ""},
        {"made before, of another length", MiniMp4(3), 10s, Outcome::Older, 3'000'000, ""},
    };
    // One folder serves all cases, each under its own name, so no case meets a file left by
    // another.
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write(std::string(c.name) + ".mp4", c.bytes);
        // Taken after the write, so the file's age is close to zero and the offset alone decides
        // between Older and the rest. The 1s case still passes as Ours because file times are
        // compared with a small margin.
        const auto started = std::chrono::system_clock::now() + c.startedAfterWriting;
        // The tolerance includes its own edge on both sides: 10.75 s and 10.25 s are 250,000 µs
        // off and pass, 10.751 s and 10.249 s are 251,000 µs off and don't. Age outranks length:
        // the 3 s file made too early is Older, not LengthOff.
        const ExportCheck check = CheckExport(path, 10'500'000, kExportToleranceUs, started);
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_EQ(check.expectedUs, 10'500'000);
        EXPECT_EQ(check.foundUs, c.foundUs);
        EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
        // A problem text comes with Unreadable and with no other outcome.
        EXPECT_EQ(check.problem.empty(), c.outcome != Outcome::Unreadable) << check.problem;
    }
    // A file that isn't there is Unreadable too, told apart only by its problem text.
    const ExportCheck missing = CheckExport(JoinPath(folder.Path(), "没有.mp4"), 10'500'000, kExportToleranceUs,
                                            std::chrono::system_clock::now());
    EXPECT_EQ(missing.outcome, Outcome::Unreadable);
    EXPECT_EQ(missing.problem, "文件打不开");
    // The note comes back whole, and a file without one has none.
    EXPECT_EQ(testing::NoteOfMiniMp4(MiniMp4WithNote(10.5, "draft=a;subtitles=[b]")), "draft=a;subtitles=[b]");
    EXPECT_EQ(testing::NoteOfMiniMp4(whole), "");
    // The tolerance is the caller's.
    const std::string longer = folder.Write("长.mp4", MiniMp4(11));
    // 11 s is exactly 500,000 µs over the 10.5 s expected, so one microsecond less of tolerance
    // turns Ours into LengthOff.
    EXPECT_EQ(CheckExport(longer, 10'500'000, 500'000, std::chrono::system_clock::now() - 60s).outcome, Outcome::Ours);
    EXPECT_EQ(CheckExport(longer, 10'500'000, 499'999, std::chrono::system_clock::now() - 60s).outcome,
              Outcome::LengthOff);
}

// Feed compares each size with the one before; a change starts the two seconds again from that
// sample. In the growing case 200 is first seen at 1500 ms, so 3499 is still too early and 3500 is
// steady. Size 0 never counts, however long it lasts. A time earlier than the last also restarts
// the wait: after 5000 then 1000, steady comes at 3000, not 7000.
TEST(ExportSizeWatch, SteadyOnceTheSameSizeHasLastedTwoSeconds) {
    struct Sample {
        int ms;
        uint64_t size;
        bool steady;
    };
    struct Case {
        const char* name;
        std::vector<Sample> samples;
    } cases[] = {
        {"the same size from the first look",
         {{0, 100, false}, {1000, 100, false}, {2000, 100, true}, {2500, 100, true}}},
        {"just short of two seconds", {{0, 7, false}, {1999, 7, false}}},
        {"growing starts the wait again",
         {{0, 100, false}, {1500, 200, false}, {3000, 200, false}, {3499, 200, false}, {3500, 200, true}}},
        {"shrinking too", {{0, 500, false}, {2000, 400, false}, {4000, 400, true}}},
        {"steady, then growing again", {{0, 9, false}, {2000, 9, true}, {2500, 10, false}, {4500, 10, true}}},
        {"an empty file is never steady", {{0, 0, false}, {2000, 0, false}, {9000, 0, false}, {9500, 1, false}}},
        {"a clock gone back", {{5000, 9, false}, {1000, 9, false}, {2999, 9, false}, {3000, 9, true}}},
    };
    // An hour past the clock's epoch, so the sample at 0 ms differs from a default time_point.
    const auto zero = std::chrono::steady_clock::time_point{} + 1h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The watch carries its last size and time from call to call, so each case needs a fresh
        // one and its samples in order.
        ExportSizeWatch watch;
        for (const Sample& s : c.samples)
            EXPECT_EQ(watch.Feed(zero + std::chrono::milliseconds(s.ms), s.size), s.steady) << s.ms;
    }
    ExportSizeWatch watch;
    EXPECT_FALSE(watch.Feed(zero, 5));
    EXPECT_TRUE(watch.Feed(zero + 2s, 5));
    // Without Reset the same size at 3 s would still be steady; after it the wait begins anew
    // there and ends at 5 s.
    watch.Reset();
    EXPECT_FALSE(watch.Feed(zero + 3s, 5));
    EXPECT_TRUE(watch.Feed(zero + 5s, 5));
}

}  // namespace
}  // namespace plemora
