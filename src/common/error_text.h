// What a caught exception or a failed file operation means, in words a user can act on.
#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <system_error>

namespace plemora {

// "内存不足", "文件操作失败：<path>（<reason>）", the exception's own text, or "未知错误".
std::string DescribeError(std::exception_ptr error);

// Why a file could not be written, moved or made, as the system's error says it. Only a sharing or lock
// violation is another program's doing; anything else is told by its code.
inline constexpr std::string_view kNoWritePermission = "没有写入权限";
inline constexpr std::string_view kFileInUse = "正被其他程序打开";
inline constexpr std::string_view kDiskFull = "磁盘已满";
inline constexpr std::string_view kPathMissing = "路径不存在";
inline constexpr std::string_view kNameTaken = "已有同名文件";  // a move or a new file never replaces one

// From a Win32 error (GetLastError), an errno value, or a std::error_code of either; "系统错误（代码 N）" for
// any other.
std::string Win32FileReason(unsigned long code);
std::string ErrnoFileReason(int code);
std::string FileReason(const std::error_code& error);
// The calling thread's last failure: GetLastError on Windows, errno elsewhere.
std::string LastFileReason();

// "<path>（<reason>）": a file and why it failed, as every message about one says it.
std::string FileFailure(std::string_view path, std::string_view reason);

}  // namespace plemora
