// What a caught exception means, in words a user can act on.
#pragma once
#include <exception>
#include <string>

namespace plemora {

// "内存不足", "文件操作失败：<path>", the exception's own text, or "未知错误".
std::string DescribeError(std::exception_ptr error);

}  // namespace plemora
