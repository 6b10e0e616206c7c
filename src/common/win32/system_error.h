// What the system says a failure was, in the user's language, for the texts the user or the log sees.
#pragma once
#include <windows.h>

#include <string>

namespace plemora {

// FormatMessage's text of the code (a Win32 error or an HRESULT), without its line end; "错误 0x…" when the
// system has none.
std::string SystemErrorText(DWORD code);
inline std::string LastErrorText() { return SystemErrorText(GetLastError()); }

}  // namespace plemora
