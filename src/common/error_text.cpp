/*
 * Puts exceptions and system error numbers into short Chinese texts. Two tables, one for Win32
 * codes and one for errno values, lead to the same shared phrases, and a code in neither keeps its
 * number. FileReason chooses the table by the error's category, and DescribeError uses it with
 * FileFailure to name the path of a failed file operation.
 */
#include "common/error_text.h"

#include <cerrno>
#include <filesystem>
#include <new>

#include "common/paths.h"

namespace plemora {
namespace {

std::string OtherReason(long long code) { return "系统错误（代码 " + std::to_string(code) + "）"; }

}  // namespace

std::string DescribeError(std::exception_ptr error) {
    // Rethrowing is how the type behind an exception_ptr is found. The handlers run from special
    // to general, since filesystem_error is itself a std::exception; a null pointer throws nothing
    // and ends at the last return.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "内存不足";
    } catch (const std::filesystem::filesystem_error& e) {
        // Only the first path is named, even when the operation had two.
        return "文件操作失败：" + FileFailure(FromFsPath(e.path1()), FileReason(e.code()));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "未知错误";
}

std::string Win32FileReason(unsigned long code) {
    // The codes of winerror.h, which this portable file cannot include.
    switch (code) {
        case 5:   // ERROR_ACCESS_DENIED
        case 19:  // ERROR_WRITE_PROTECT
        case 65:  // ERROR_NETWORK_ACCESS_DENIED
            return std::string(kNoWritePermission);
        case 32:  // ERROR_SHARING_VIOLATION
        case 33:  // ERROR_LOCK_VIOLATION
            return std::string(kFileInUse);
        case 39:    // ERROR_HANDLE_DISK_FULL
        case 112:   // ERROR_DISK_FULL
        case 1295:  // ERROR_DISK_QUOTA_EXCEEDED
            return std::string(kDiskFull);
        case 80:   // ERROR_FILE_EXISTS
        case 183:  // ERROR_ALREADY_EXISTS
            return std::string(kNameTaken);
        case 2:   // ERROR_FILE_NOT_FOUND
        case 3:   // ERROR_PATH_NOT_FOUND
        case 15:  // ERROR_INVALID_DRIVE
        case 21:  // ERROR_NOT_READY: a card or drive taken out
        case 53:  // ERROR_BAD_NETPATH
        case 67:  // ERROR_BAD_NET_NAME
            return std::string(kPathMissing);
        default:
            // Any other code keeps its number for the user to report: 1224 gives "系统错误（代码 1224）".
            return OtherReason(static_cast<long long>(code));
    }
}

std::string ErrnoFileReason(int code) {
    switch (code) {
        case EACCES:
        case EPERM:
        case EROFS:
            return std::string(kNoWritePermission);
        case ENOSPC:
#ifdef EDQUOT
        // A used-up quota reads as a full disk; the guard is there because not every platform
        // defines EDQUOT.
        case EDQUOT:
#endif
            return std::string(kDiskFull);
        case EEXIST:
            return std::string(kNameTaken);
        case ENOENT:
        case ENOTDIR:
            return std::string(kPathMissing);
        default:
            return OtherReason(code);
    }
}

std::string FileReason(const std::error_code& error) {
#ifdef _WIN32
    // The same number means different things in the two tables: 5 is access denied in Win32 but
    // EIO in errno, so the category must be checked first.
    if (error.category() == std::system_category()) return Win32FileReason(static_cast<unsigned long>(error.value()));
#endif
    return ErrnoFileReason(error.value());
}

std::string FileFailure(std::string_view path, std::string_view reason) {
    return std::string(path) + "（" + std::string(reason) + "）";
}

}  // namespace plemora
