/*
 * Both functions act on the link itself: is_symlink does not follow it and reports false on an
 * error, and unlink removes just the name.
 */
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/paths.h"

namespace plemora {

bool IsLink(std::string_view path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_symlink(ToFsPath(path), ec);
}

bool RemoveLink(std::string_view path) { return ::unlink(std::string(path).c_str()) == 0; }

}  // namespace plemora
