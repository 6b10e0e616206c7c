// One vocabulary for what Windows hands out and must be given back: each owner closes its handle exactly once.
#pragma once
#include <windows.h>

#include <utility>

namespace plemora {

// Owns a handle of type H, released by Release(handle) unless it is the type's "none" (null, and for kernel
// handles also INVALID_HANDLE_VALUE).
template <typename H, typename Release>
class Owned {
public:
    Owned() = default;
    explicit Owned(H handle) : handle_(handle) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, H{})) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, H{}));
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    H get() const { return handle_; }
    explicit operator bool() const { return Release::IsSome(handle_); }
    H release() { return std::exchange(handle_, H{}); }
    void reset(H handle = H{}) {
        if (Release::IsSome(handle_)) Release::Close(handle_);
        handle_ = handle;
    }

private:
    H handle_{};
};

struct KernelRelease {
    static bool IsSome(HANDLE h) { return h && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct GdiRelease {
    static bool IsSome(HGDIOBJ h) { return h != nullptr; }
    static void Close(HGDIOBJ h) { DeleteObject(h); }
};
struct WindowRelease {
    static bool IsSome(HWND h) { return h && IsWindow(h); }
    static void Close(HWND h) { DestroyWindow(h); }
};
struct FindRelease {
    static bool IsSome(HANDLE h) { return h && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { FindClose(h); }
};

using UniqueHandle = Owned<HANDLE, KernelRelease>;  // events, timers, files, pipes, processes, threads
using UniqueFind = Owned<HANDLE, FindRelease>;      // FindFirstFile searches
using UniqueWindow = Owned<HWND, WindowRelease>;
template <typename T>
using GdiObject = Owned<T, GdiRelease>;  // fonts, bitmaps, brushes
using UniqueFont = GdiObject<HFONT>;
using UniqueBitmap = GdiObject<HBITMAP>;

}  // namespace plemora
