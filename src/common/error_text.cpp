/*
 * Rethrows the caught exception so that the order of the catch clauses picks the wording: the two
 * specific types come before std::exception, their base, which would otherwise take them first.
 */
#include "common/error_text.h"

#include <filesystem>
#include <new>

#include "common/paths.h"

namespace plemora {

std::string DescribeError(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "内存不足";
    } catch (const std::filesystem::filesystem_error& e) {
        return "文件操作失败：" + FromFsPath(e.path1());
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "未知错误";
}

}  // namespace plemora
