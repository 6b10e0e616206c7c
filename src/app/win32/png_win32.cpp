/*
 * Turns a PNG resource of the running program into a GDI bitmap by way of GDI+, started on the
 * first call and left running.
 */
#include "app/win32/png_win32.h"

#include <objidl.h>
#include <shlwapi.h>
// GDI+ needs min/max from the Windows headers' era.
#include <algorithm>
#include <memory>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "common/win32/handles.h"

namespace plemora {

HBITMAP LoadPngResource(int id) {
    // Startup is tried once; if the token stays 0, each later call returns nullptr too.
    static ULONG_PTR token = [] {
        ULONG_PTR t = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&t, &input, nullptr);
        return t;
    }();
    if (!token) return nullptr;
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    const ComPtr<IStream> stream(SHCreateMemStream(static_cast<const BYTE*>(bytes), SizeofResource(nullptr, found)));
    if (!stream) return nullptr;
    HBITMAP bitmap = nullptr;
    if (const std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromStream(stream.get())); image) {
        // Transparent pixels are blended with white. The bitmap belongs to the caller, who must
        // delete it.
        image->GetHBITMAP(Gdiplus::Color(255, 255, 255), &bitmap);
    }
    return bitmap;
}

}  // namespace plemora
