// One vocabulary for what Windows hands out and must be given back: each owner closes its handle exactly once.
#pragma once
#include <windows.h>

#include <objbase.h>
#include <unknwn.h>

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

// Owns one reference to a COM object, given back by Release() unless it is null.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(T* object) : object_(object) {}
    ~ComPtr() { reset(); }
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) reset(std::exchange(other.object_, nullptr));
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset(T* object = nullptr) {
        if (object_) object_->Release();
        object_ = object;
    }
    // For the functions that hand out a new reference through an out-parameter; what was held is given back.
    T** put() {
        reset();
        return &object_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }

private:
    T* object_ = nullptr;
};

// COM for the calling thread, single-threaded apartment, from construction to destruction: the program's
// entry point holds one for the window's thread.
class ComApartment {
public:
    ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComApartment() {
        if (ok_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool ok_;
};

}  // namespace plemora
