// What happens to a clip once it was made (or skipped as made before).
#pragma once
#include <string>
#include <string_view>

#include "batch/batch_request.h"

namespace plemora {

// Deletes it, moves it to the move-to folder, or leaves it, as `used` says. A name clash in the move folder gets
// "素材" + 8 letters + "_" in front. Returns what to tell when the clip could not be deleted or moved:
// "素材未能移到：<path>（没有写入权限）"; empty otherwise.
std::string DisposeUsedClip(const UsedClips& used, std::string_view clipPath);

}  // namespace plemora
