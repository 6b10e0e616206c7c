// The short product name of a Windows version, as the feedback reports it.
#pragma once
#include <string>

namespace plemora {

// From the version numbers the system reports (RtlGetVersion): "Windows 11", "Windows 10", "Windows 8.1",
// "Windows 8", "Windows 7", or "Windows major.minor" for anything else.
std::string WindowsName(unsigned major, unsigned minor, unsigned build);

}  // namespace plemora
