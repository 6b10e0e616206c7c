// Memory for drafts of many megabytes. Where the system offers large pages, big blocks ask for them:
// touching tens of megabytes page by page is what a draft rewrite would otherwise spend most time on.
#pragma once
#include <cstddef>
#include <memory>

namespace plemora {

void* AllocateLarge(size_t size);
void FreeLarge(void* block);

struct LargeDeleter {
    void operator()(char* block) const { FreeLarge(block); }
};
using LargeBuffer = std::unique_ptr<char[], LargeDeleter>;

inline LargeBuffer MakeLargeBuffer(size_t size) { return LargeBuffer(static_cast<char*>(AllocateLarge(size))); }

// RapidJSON's base allocator over AllocateLarge.
struct LargeBlockAllocator {
    static const bool kNeedFree = true;
    void* Malloc(size_t size) { return size ? AllocateLarge(size) : nullptr; }
    void* Realloc(void* block, size_t oldSize, size_t newSize);
    static void Free(void* block) { FreeLarge(block); }
};

}  // namespace plemora
