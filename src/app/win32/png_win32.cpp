#include "app/win32/png_win32.h"

#include <objidl.h>
#include <shlwapi.h>
// GDI+ needs min/max from the Windows headers' era.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace plemora {

HBITMAP LoadPngResource(int id) {
    static ULONG_PTR token = [] {
        ULONG_PTR t = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&t, &input, nullptr);
        return t;
    }();
    if (!token) return nullptr;
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), SizeofResource(nullptr, found));
    if (!stream) return nullptr;
    HBITMAP bitmap = nullptr;
    if (Gdiplus::Bitmap* image = Gdiplus::Bitmap::FromStream(stream)) {
        image->GetHBITMAP(Gdiplus::Color(255, 255, 255), &bitmap);
        delete image;
    }
    stream->Release();
    return bitmap;
}

}  // namespace plemora
