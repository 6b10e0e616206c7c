/*
 * Translates modifier bits one at a time, because the two numberings differ: 5 becomes 2 | 1 = 3.
 */
#include "app/hotkey.h"

namespace plemora {

unsigned SystemModifiers(unsigned program) {
    constexpr unsigned kAlt = 1, kCtrl = 2, kShift = 4;
    unsigned system = 0;
    if (program & 1) system |= kCtrl;
    if (program & 2) system |= kShift;
    if (program & 4) system |= kAlt;
    return system;
}

}  // namespace plemora
