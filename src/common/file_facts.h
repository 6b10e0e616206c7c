// What telling a finished export from one still being written asks of a file: when it was made (a rename keeps
// that, so an old file moved into place still looks old), how big it is now, and whether its writer has let go.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plemora {

// When the file was created; nothing when it cannot be asked (missing, or no rights).
std::optional<std::chrono::system_clock::time_point> FileCreationTime(std::string_view path);

// Its size in bytes; nothing when it cannot be asked.
std::optional<uint64_t> FileSizeOf(std::string_view path);

// Whether the file opens for reading while no one may write to it. On Windows a writer that still holds it (as
// the editor holds the export it writes) makes this fail; elsewhere files are not locked, and only a file that
// cannot be opened at all fails.
bool OpensWithoutWriters(std::string_view path);

}  // namespace plemora
