/*
 * Registers system-wide hotkeys on an owner window and sends their presses on to the receiver kept
 * for each id. One subclass on the owner serves them all, added with the first registration and
 * removed with the last, so registrations alive together must share one owner.
 */
#include "app/win32/hotkey_win32.h"

#include <commctrl.h>

#include <map>

#include "app/hotkey.h"
#include "app/win32/messages.h"

namespace plemora {
namespace {

constexpr UINT_PTR kSubclassId = 33000;

HotkeyIds gIds;
std::map<int, HWND> gReceivers;  // live registrations

LRESULT CALLBACK HotkeyFilter(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == WM_HOTKEY && gIds.IsIssued(static_cast<int>(wp))) {
        const auto found = gReceivers.find(static_cast<int>(wp));
        if (found != gReceivers.end()) SendMessageW(found->second, kHotkeyMessage, wp, 0);
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

int RegisterHotkey(HWND owner, HWND receiver, unsigned modifiers, unsigned key) {
    const int id = gIds.Issue();
    // MOD_NOREPEAT makes a key held down count as one press.
    if (!RegisterHotKey(owner, id, SystemModifiers(modifiers) | MOD_NOREPEAT, key)) return 0;
    if (gReceivers.empty()) SetWindowSubclass(owner, HotkeyFilter, kSubclassId, 0);
    gReceivers[id] = receiver;
    return id;
}

bool UnregisterHotkey(HWND owner, int id) {
    // Once erased, a press still queued finds no receiver.
    if (id == 0 || !gReceivers.erase(id)) return false;
    const bool released = UnregisterHotKey(owner, id);
    if (gReceivers.empty()) RemoveWindowSubclass(owner, HotkeyFilter, kSubclassId);
    return released;
}

}  // namespace plemora
