// The global hotkey's bookkeeping; the Win32 layer does the registering.
#pragma once
#include <vector>

namespace plemora {

inline constexpr int kFirstHotkeyId = 33001;
inline constexpr unsigned kMainHotkeyModifiers = 5;  // program bits: Ctrl + Alt
inline constexpr unsigned kMainHotkeyKey = 74;       // 'J'

// Program bits (1 Ctrl, 2 Shift, 4 Alt) to the system's (1 Alt, 2 Ctrl, 4 Shift).
unsigned SystemModifiers(unsigned programModifiers);

// Issues ids from 33001 upward and tells whether a WM_HOTKEY id is one of ours.
class HotkeyIds {
public:
    int Issue() { return next_++; }
    bool IsIssued(int id) const { return id >= kFirstHotkeyId && id < next_; }

private:
    int next_ = kFirstHotkeyId;
};

}  // namespace plemora
