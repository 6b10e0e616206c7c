/*
 * Checks that failed file operations are explained in a fixed set of Chinese reasons. The first
 * test feeds in error codes directly, Windows numbers and errno values alike, and the second
 * provokes real failures and reads the reason each function hands back. Together they show that
 * the code tables and the functions using them agree on the same constants.
 */
#include "common/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/atomic_file.h"
#include "common/file_search.h"
#include "common/file_tail.h"
#include "common/folders.h"
#include "common/paths.h"
#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "common/win32/wide.h"
#endif

namespace plemora {
namespace {

using testing::TempFolder;

TEST(FileReason, TheSystemsCodesInTheUsersWords) {
    // The Windows codes are written as plain numbers, so this table is checked on each platform
    // and not only where windows.h exists. Several codes share one reason. The last row has no
    // wording of its own and falls back to a general text that keeps the number.
    const std::pair<unsigned long, std::string_view> win32[] = {{5, kNoWritePermission},
                                                                {19, kNoWritePermission},
                                                                {65, kNoWritePermission},
                                                                {32, kFileInUse},
                                                                {33, kFileInUse},
                                                                {39, kDiskFull},
                                                                {112, kDiskFull},
                                                                {1295, kDiskFull},
                                                                {2, kPathMissing},
                                                                {3, kPathMissing},
                                                                {15, kPathMissing},
                                                                {21, kPathMissing},
                                                                {53, kPathMissing},
                                                                {67, kPathMissing},
                                                                {80, kNameTaken},
                                                                {183, kNameTaken},
                                                                {1117, "系统错误（代码 1117）"}};
    for (const auto& [code, reason] : win32) EXPECT_EQ(Win32FileReason(code), reason) << code;
    // These are named constants because errno values differ between systems. For the same reason
    // the fallback text for EIO is built from its value here.
    const std::pair<int, std::string> posix[] = {
        {EACCES, std::string(kNoWritePermission)}, {EPERM, std::string(kNoWritePermission)},
        {EROFS, std::string(kNoWritePermission)},  {ENOSPC, std::string(kDiskFull)},
        {ENOENT, std::string(kPathMissing)},       {ENOTDIR, std::string(kPathMissing)},
        {EEXIST, std::string(kNameTaken)},         {EIO, "系统错误（代码 " + std::to_string(EIO) + "）"}};
    for (const auto& [code, reason] : posix) EXPECT_EQ(ErrnoFileReason(code), reason) << code;
    // An errno is never taken for another program's hold: only the system's sharing and lock codes are.
    for (int code = 1; code < 200; ++code) EXPECT_NE(ErrnoFileReason(code), kFileInUse) << code;
    EXPECT_EQ(FileReason(std::make_error_code(std::errc::no_space_on_device)), kDiskFull);
    EXPECT_EQ(FileReason(std::make_error_code(std::errc::permission_denied)), kNoWritePermission);
#ifdef _WIN32
    // The system category holds Windows codes on Windows and errno values elsewhere, so the same
    // number can mean different things. 32 is "in use" only under the first reading, as in the
    // table above.
    EXPECT_EQ(FileReason(std::error_code(32, std::system_category())), kFileInUse);
#else
    EXPECT_EQ(FileReason(std::error_code(ENOENT, std::system_category())), kPathMissing);
#endif
    EXPECT_EQ(FileFailure("D:\\成品", kNoWritePermission), "D:\\成品（没有写入权限）");
}

// Real failures of the file functions, each with its reason: a folder that is not there, a name taken, and on
// Windows a file another program holds.
TEST(FileReason, EveryFileFunctionSaysWhyItFailed) {
    TempFolder folder;
    // The parent folder is missing and not just the file, so even functions that create their
    // target must fail here.
    const std::string gone = JoinPath(JoinPath(folder.Path(), "不存在"), "a.txt");
    std::string why;
    EXPECT_FALSE(WriteFileFrom(gone, 0, "x", &why));
    EXPECT_EQ(why, kPathMissing);
    // Cleared because the next call expects the same reason: a function that failed without
    // setting it would otherwise pass on the old text.
    why.clear();
    EXPECT_FALSE(WriteFileAtomically(gone, "x", &why));
    EXPECT_EQ(why, kPathMissing);
    why.clear();
    const std::string here = folder.Write("甲.txt", "1"), taken = folder.Write("乙.txt", "2");
    EXPECT_FALSE(MoveFileTo(here, gone, &why));
    EXPECT_EQ(why, kPathMissing);
    // Runs after a failed move of the same file, and so also relies on that failure having left
    // 甲.txt in place.
    EXPECT_FALSE(MoveFileTo(here, taken, &why));
    EXPECT_EQ(why, kNameTaken);
    EXPECT_FALSE(RenameIfValid(here, JoinPath(folder.Path(), "丙?.txt"), &why));
    EXPECT_EQ(why, "文件名无效");
    EXPECT_EQ(FolderWriteProblem(JoinPath(folder.Path(), "不存在")), kPathMissing);
    // An empty string means the folder can be written to.
    EXPECT_EQ(FolderWriteProblem(folder.Path()), "");
    // Only 甲.txt and 乙.txt may remain. A temporary file left by a failed write, or by the check of
    // the folder, would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ToFsPath(folder.Path())), {}), 2);  // nothing left
    // file_size throws for a missing path; if it did not, ADD_FAILURE would report that. The
    // description has to be asked for inside the handler, where current_exception still refers to
    // the error.
    try {
        (void)std::filesystem::file_size(ToFsPath(gone));
        ADD_FAILURE();
    } catch (...) {
        EXPECT_EQ(DescribeError(std::current_exception()), "文件操作失败：" + gone + "（路径不存在）");
    }
#ifdef _WIN32
    // Share mode 0 refuses any further opening of the file while the handle is held, even by this
    // process, so the test can play the other program itself.
    const HANDLE held = CreateFileW(Wide(taken).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFileFrom(taken, 0, "x", &why));
    EXPECT_EQ(why, kFileInUse);
    EXPECT_FALSE(MoveFileTo(taken, JoinPath(folder.Path(), "丁.txt"), &why));
    EXPECT_EQ(why, kFileInUse);
    // Closed before the folder goes out of scope, because Windows does not delete a file that is
    // held without sharing.
    CloseHandle(held);
#endif
}

}  // namespace
}  // namespace plemora
