// PNG files written without a library, for pictures of the screen when a batch step fails (and of the model
// editor's screen in tests). Rows are filtered "Up" and deflated with the fixed codes and runs only (a match one
// byte back): a desktop's flat areas, the most of it, shrink to little, and nothing grows by more than an eighth.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plemora {

// Pixels as 0x..RRGGBB words, rows top to bottom (a 32-bit DIB's memory; the top byte is ignored), as an 8-bit
// RGB PNG. Empty when a size is not positive or the pixels are not width x height.
std::string EncodePng(int width, int height, std::span<const uint32_t> pixels);

// The checksums the format asks for: a chunk's CRC-32 and the zlib stream's Adler-32.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);
uint32_t Adler32(std::string_view bytes, uint32_t adler = 1);

}  // namespace plemora
