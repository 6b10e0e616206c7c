#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/error_text.h"
#include "common/file_search.h"
#include "common/paths.h"

namespace plemora {

bool MoveFileTo(std::string_view from, std::string_view to, std::string* error) {
    namespace fs = std::filesystem;
    const auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    if (from.empty() || to.empty()) return fail(std::string(kPathMissing));
    const std::string source(from), target(to);
    // A hard link fails when the target exists: the move never replaces a file, with no race.
    if (::link(source.c_str(), target.c_str()) == 0) {
        ::unlink(source.c_str());
        return true;
    }
    if (errno != EXDEV) return fail(ErrnoFileReason(errno));
    std::error_code ec;
    if (!fs::copy_file(ToFsPath(from), ToFsPath(to), fs::copy_options::none, ec)) return fail(FileReason(ec));
    fs::remove(ToFsPath(from), ec);
    return true;
}

}  // namespace plemora
