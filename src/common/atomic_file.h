// Replacing a file so that a crash or power cut leaves either the old or the new file, never half of one.
#pragma once
#include <string_view>

namespace plemora {

// Writes a temporary file beside the target, flushes it to the disk, then renames it over the target.
bool WriteFileAtomically(std::string_view path, std::string_view bytes);

}  // namespace plemora
