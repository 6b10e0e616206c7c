// A child process saves a large draft over and over and is killed (SIGKILL) at random moments: the draft on
// disk is always either the old or the new content, and killed saves leave at most one temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "draft_builder.h"
#include "drafts/draft_document.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

constexpr int kKills = 1000;

TEST(KillAnywhere, TheDraftIsAlwaysTheOldOrTheNew) {
    TempFolder folder;
    const std::string target = JoinPath(folder.Path(), "draft_content.json");
    // Two versions of a large draft, differing in the total length as a rewrite changes it.
    DraftDocument older, newer;
    ASSERT_TRUE(older.LoadText(draftgen::DraftJson(draftgen::LargeDraft(1u << 20, 5))));
    ASSERT_TRUE(newer.LoadText(older.Serialize()));
    newer.SetInt64("//duration", older.GetInt64("//duration") + 1'000'000);
    const std::string olderBytes = older.Serialize(), newerBytes = newer.Serialize();
    ASSERT_TRUE(older.SaveFile(target));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(newer.SaveFile(target));
    const auto oneSave =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    std::mt19937 random(1213);
    int torn = 0, unreadable = 0, mostTemps = 0, found[2] = {0, 0};
    bool onDiskNewer = true;
    for (int i = 0; i < kKills; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The first save replaces what is on disk with the other version, and so on in turn.
            for (bool newerNext = !onDiskNewer;; newerNext = !newerNext) (newerNext ? newer : older).SaveFile(target);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long long>(0, 3 * oneSave.count())(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const std::string bytes = ReadBytes(target);
        const bool isOlder = bytes == olderBytes, isNewer = bytes == newerBytes;
        torn += !isOlder && !isNewer;
        ++found[isNewer ? 1 : 0];
        onDiskNewer = isNewer;
        if (i % 100 == 0) {
            DraftDocument check;
            unreadable += !check.LoadFile(target);
        }
        int temps = 0;
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(folder.Path()))) {
            temps += entry.path().filename() != "draft_content.json";
        }
        mostTemps = std::max(mostTemps, temps);
        ASSERT_TRUE(isOlder || isNewer) << "kill " << i << " left a draft of " << bytes.size() << " bytes";
        ASSERT_LE(temps, 1) << "kill " << i;
    }
    std::printf(
        "[ stress ] %d kills during saves of a %.1f MB draft (one save: %lld us): %d torn, %d unreadable, "
        "old %d / new %d, at most %d temporary file left\n",
        kKills, static_cast<double>(olderBytes.size()) / 1e6, static_cast<long long>(oneSave.count()), torn, unreadable,
        found[0], found[1], mostTemps);
    EXPECT_GT(found[0], 0);
    EXPECT_GT(found[1], 0);
}

}  // namespace
}  // namespace plemora
