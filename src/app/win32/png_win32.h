#pragma once
#include <windows.h>

namespace plemora {

// Decodes a PNG stored as RCDATA into a bitmap; nullptr when it cannot.
HBITMAP LoadPngResource(int id);

}  // namespace plemora
