// Common's Win32 parts: the system's extension rule, atomic saves, files rewritten from an offset, a file's
// writer, the functions loaded at run time.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <filesystem>
#include <functional>

#include "common/atomic_file.h"
#include "common/error_text.h"
#include "common/file_facts.h"
#include "common/file_search.h"
#include "common/file_tail.h"
#include "common/folders.h"
#include "common/path_names.h"
#include "common/win32/dyn_calls.h"
#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// Wine has every function of the list: one it lacks is misspelled there, and would be missing on every system.
TEST(DynCalls, WineHasEveryFunctionOfTheList) {
#define PLEMORA_EXPECT_FOUND(name, result, ...) EXPECT_NE(Dyn().name, nullptr) << #name;
    PLEMORA_USER32_CALLS(PLEMORA_EXPECT_FOUND)
    PLEMORA_NTDLL_CALLS(PLEMORA_EXPECT_FOUND)
#undef PLEMORA_EXPECT_FOUND
    OSVERSIONINFOW version{sizeof version};
    ASSERT_NE(Dyn().RtlGetVersion, nullptr);
    EXPECT_EQ(Dyn().RtlGetVersion(&version), 0);
    EXPECT_GE(version.dwMajorVersion, 6u);
}

TEST(FileNamesOnWindows, ExtensionAsTheSystemFindsIt) {
    for (const char* path :
         {"C:\\a\\b.c.mp4", "C:\\a\\", "noext", "D:/素材/片段1.mp4", "C:\\a.b\\c", "C:\\a\\x.my file", "C:\\a\\.mp4",
          "name.", "a.b.c", "C:\\dir.x\\file", "x. y", "片段 😀.MOV"}) {
        const std::wstring wide = Wide(path);
        EXPECT_EQ(FileExtensionOf(path), Narrow(PathFindExtensionW(wide.c_str()))) << path;
    }
}

// Saves that died half-way leave their temporary files; the next save of the same file removes them, but
// never the file of a save still under way.
TEST(AtomicFileOnWindows, AbandonedTemporaryFilesGoInUseOnesStay) {
    TempFolder folder;
    const std::string target = JoinPath(folder.Path(), "draft_content.json");
    const std::string abandoned = folder.Write("draft_content.json.plemora-111.tmp", "half");
    const std::string inUse = folder.Write("draft_content.json.plemora-222.tmp", "writing");
    HANDLE held = CreateFileW(Wide(inUse).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteFileAtomically(target, "{}"));
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(target), "{}");
    EXPECT_FALSE(FileExists(abandoned));
    EXPECT_TRUE(FileExists(inUse));
}

// A spreadsheet program showing the report keeps it open against writers: a write then fails and changes
// nothing, and goes through once the program lets go. Readers that share it do not stand in the way.
TEST(FileTailOnWindows, AFileHeldAgainstWritersIsLeftAsItWas) {
    TempFolder folder;
    const std::string report = JoinPath(folder.Path(), "批量报告.csv");
    ASSERT_TRUE(WriteFileFrom(report, 0, "header\r\nrow 1\r\n"));
    HANDLE spreadsheet =
        CreateFileW(Wide(report).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(spreadsheet, INVALID_HANDLE_VALUE);
    std::string error;
    EXPECT_FALSE(WriteFileFrom(report, 8, "row 2\r\n", &error));
    EXPECT_EQ(error, kFileInUse);
    EXPECT_EQ(ReadBytes(report), "header\r\nrow 1\r\n");
    CloseHandle(spreadsheet);

    HANDLE reader = CreateFileW(Wide(report).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteFileFrom(report, 8, "row 2\r\n"));
    CloseHandle(reader);
    EXPECT_EQ(ReadBytes(report), "header\r\nrow 2\r\n");
}

// A writer that still holds the file, whatever it lets others do, keeps it from opening without writers; readers
// do not. Its creation time stays through a rename (under Wine a write moves it; Windows keeps it then too).
TEST(FileFactsOnWindows, AFileItsWriterHoldsIsNotOpenWithoutWriters) {
    TempFolder folder;
    const std::string path = folder.Write("成品.mp4", "half");
    const auto created = FileCreationTime(path);
    ASSERT_TRUE(created.has_value());
    struct Case {
        DWORD access, sharing;
        bool opens;
    } cases[] = {
        {GENERIC_WRITE, FILE_SHARE_READ, false},
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
        {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, false},
        {GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.access << " " << c.sharing);
        HANDLE held = CreateFileW(Wide(path).c_str(), c.access, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(OpensWithoutWriters(path), c.opens);
        EXPECT_EQ(FileSizeOf(path), 4u);
        CloseHandle(held);
        EXPECT_TRUE(OpensWithoutWriters(path));
    }
    Sleep(50);
    const std::string moved = JoinPath(folder.Path(), "片段.mp4");
    ASSERT_TRUE(MoveFileW(Wide(path).c_str(), Wide(moved).c_str()));
    EXPECT_EQ(FileCreationTime(moved), created);
    EXPECT_EQ(FileSizeOf(moved), 4u);
}

// A folder made read-only, and the files in it: each real write, in place or new, atomic or a move into it, is
// refused for want of permission, says so, and leaves the folder as it was.
TEST(FileErrors, AReadOnlyFolderSaysNoWritePermission) {
    TempFolder folder, elsewhere;
    const std::string report = folder.Write("批量报告.csv", "旧"), clip = elsewhere.Write("片段.mp4", "1");
    testing::ReadOnlyFolder readOnly(folder.Path());
    ASSERT_TRUE(readOnly.Made());
    if (!readOnly.Holds())
        GTEST_SKIP() << "this session writes past the modes: run it with own_session.sh --keep-modes";
    const std::pair<const char*, std::function<bool(std::string*)>> writes[] = {
        {"in place", [&](std::string* why) { return WriteFileFrom(report, 0, "新", why); }},
        {"a new file",
         [&](std::string* why) { return WriteFileFrom(JoinPath(folder.Path(), "新.csv"), 0, "新", why); }},
        {"atomically", [&](std::string* why) { return WriteFileAtomically(report, "新", why); }},
        {"a move into it",
         [&](std::string* why) { return MoveFileTo(clip, JoinPath(folder.Path(), "片段.mp4"), why); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        std::string why;
        EXPECT_FALSE(write(&why));
        EXPECT_EQ(why, kNoWritePermission);
    }
    EXPECT_EQ(FolderWriteProblem(folder.Path()), kNoWritePermission);
    EXPECT_EQ(ReadBytes(report), "旧");
    EXPECT_TRUE(FileExists(clip));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ToFsPath(folder.Path())), {}), 1);
}

}  // namespace
}  // namespace plemora
