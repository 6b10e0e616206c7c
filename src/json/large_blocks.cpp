/*
 * Sends big requests to blocks aligned to large pages and the rest to malloc; std::free releases
 * both.
 */
#include "json/large_blocks.h"

#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace plemora {

namespace {
constexpr size_t kLargePage = 2u << 20;
}  // namespace

void* AllocateLarge(size_t size) {
#ifdef __linux__
    if (size >= kLargePage / 2) {
        // Rounded up to a multiple of the alignment: 3 MB takes 4 MB.
        const size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
        if (void* block = std::aligned_alloc(kLargePage, rounded)) {
            madvise(block, rounded, MADV_HUGEPAGE);  // only advice: without large pages it still works
            return block;
        }
    }
#endif
    // malloc(0) may return null, which would pass for a failure here.
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void FreeLarge(void* block) { std::free(block); }

void* LargeBlockAllocator::Realloc(void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        FreeLarge(block);
        return nullptr;
    }
    // The old block is freed only after the copy, so it stays intact if this throws.
    void* grown = AllocateLarge(newSize);
    if (block) std::memcpy(grown, block, oldSize < newSize ? oldSize : newSize);
    FreeLarge(block);
    return grown;
}

}  // namespace plemora
