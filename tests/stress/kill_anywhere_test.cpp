// A child process saves a large draft over and over and is killed (SIGKILL) at random moments: the draft on
// disk is always either the old or the new content, and killed saves leave at most one temporary file. And a
// child that keeps, rewrites and puts back a template is killed anywhere: the next start leaves the template as
// the user made it, with nothing beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "batch/template_keeper.h"
#include "common/atomic_file.h"
#include "draft_builder.h"
#include "drafts/draft_document.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

constexpr int kKills = 1000;
constexpr int kTemplateKills = 500;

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

TEST(KillAnywhere, TheKeptTemplateComesBackWhole) {
    TempFolder root;
    const std::string folder = JoinPath(root.Path(), "带货模板");
    ASSERT_TRUE(draftgen::WriteDraftFolder(folder, draftgen::LargeDraft(2u << 20, 9)));
    const std::string content = JoinPath(folder, "draft_content.json"), meta = JoinPath(folder, "draft_meta_info.json");
    const std::string userContent = ReadBytes(content), userMeta = ReadBytes(meta);
    ASSERT_FALSE(userMeta.empty());
    const std::string rewritten = userContent + " ", rewrittenMeta = userMeta + " ";
    // What a batch does to the template: keep it, rewrite it for a clip, put it back.
    const auto batch = [&] {
        TemplateKeeper keeper;
        EXPECT_FALSE(keeper.Source(content, nullptr).empty());
        WriteFileAtomically(content, rewritten);
        WriteFileAtomically(meta, rewrittenMeta);
        EXPECT_TRUE(keeper.Restore());
    };
    const auto start = std::chrono::steady_clock::now();
    batch();
    const auto oneBatch =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(ReadBytes(content), userContent);

    std::mt19937 random(1214);
    int restored = 0;
    for (int i = 0; i < kTemplateKills; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) batch();
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long long>(0, oneBatch.count())(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        // The start of the program.
        restored += !RestoreAbandonedTemplates(root.Path()).empty();
        ASSERT_TRUE(ReadBytes(content) == userContent) << "kill " << i;
        ASSERT_TRUE(ReadBytes(meta) == userMeta) << "kill " << i;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(folder)))
            left.push_back(FromFsPath(entry.path().filename()));
        std::sort(left.begin(), left.end());
        ASSERT_EQ(left, (std::vector<std::string>{"draft_content.json", "draft_meta_info.json"})) << "kill " << i;
    }
    std::printf(
        "[ stress ] %d kills while a %.1f MB template was kept, rewritten and put back (one round: %lld us): "
        "%d put back at the next start\n",
        kTemplateKills, static_cast<double>(userContent.size()) / 1e6, static_cast<long long>(oneBatch.count()),
        restored);
    EXPECT_GT(restored, 0);
}

}  // namespace
}  // namespace plemora
