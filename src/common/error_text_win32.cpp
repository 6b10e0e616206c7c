/*
 * Words the calling thread's GetLastError; ask before another call changes it.
 */
#include <windows.h>

#include "common/error_text.h"

namespace plemora {

std::string LastFileReason() { return Win32FileReason(GetLastError()); }

}  // namespace plemora
