// Dialogs built in memory, with no resource script: a header, then items, each on a four-byte boundary.
#pragma once
#include <windows.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "common/win32/wide.h"

namespace plemora {

inline constexpr WORD kButtonClass = 0x0080, kStaticClass = 0x0082;

// A modal frame over every window, centred, in the program's font.
class DialogTemplate {
public:
    DialogTemplate(std::string_view title, short width, short height) {
        DLGTEMPLATE head{};
        head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
        head.dwExtendedStyle = WS_EX_TOPMOST;
        head.cx = width;
        head.cy = height;
        Put(head);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the dialog class
        Text(Wide(title));
        words_.push_back(9);  // points
        Text(L"Microsoft YaHei UI");
    }
    void Item(WORD cls, int id, std::wstring_view text, DWORD style, short x, short y, short cx, short cy) {
        if (words_.size() % 2) words_.push_back(0);
        DLGITEMTEMPLATE item{};
        item.style = WS_CHILD | WS_VISIBLE | style;
        item.x = x, item.y = y, item.cx = cx, item.cy = cy;
        item.id = static_cast<WORD>(id);
        Put(item);
        words_.push_back(0xFFFF);
        words_.push_back(cls);
        Text(text);
        words_.push_back(0);  // no creation data
        auto* head = reinterpret_cast<DLGTEMPLATE*>(words_.data());
        ++head->cdit;
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    template <typename T>
    void Put(const T& value) {
        const size_t at = words_.size();
        words_.resize(at + sizeof value / sizeof(WORD));
        std::memcpy(words_.data() + at, &value, sizeof value);
    }
    void Text(std::wstring_view text) {
        for (const wchar_t c : text) words_.push_back(static_cast<WORD>(c));
        words_.push_back(0);
    }
    std::vector<WORD> words_;  // WORD-aligned; DWORD-aligned where vector's storage is
};

}  // namespace plemora
