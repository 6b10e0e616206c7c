// What happens to a clip once it was made (or skipped as made before).
#pragma once
#include <string_view>

#include "foundation/main_view.h"

namespace plemora {

// Deletes it, moves it to 编辑框_移动目标, or leaves it, as the radio buttons say. A name clash in the move
// folder gets "素材" + 8 letters + "_" in front.
void DisposeUsedClip(MainView& view, std::string_view clipPath);

}  // namespace plemora
