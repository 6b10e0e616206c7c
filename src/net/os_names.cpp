/*
 * Finds a Windows version's name in a table by taking the first row that fits.
 */
#include "net/os_names.h"

namespace plemora {
namespace {

struct Named {
    unsigned major, minor, firstBuild;
    const char* name;
};

// Newest first: Windows 11 is version 10.0 from build 22000 on.
constexpr Named kNames[] = {
    {10, 0, 22000, "Windows 11"}, {10, 0, 0, "Windows 10"}, {6, 3, 0, "Windows 8.1"},
    {6, 2, 0, "Windows 8"},       {6, 1, 0, "Windows 7"},
};

}  // namespace

std::string WindowsName(unsigned major, unsigned minor, unsigned build) {
    for (const Named& named : kNames) {
        // The row order decides: build 22631 of 10.0 stops at the first row, while 19045 is below
        // 22000 and falls to the second.
        if (major == named.major && minor == named.minor && build >= named.firstBuild) return named.name;
    }
    if (major > 10) return "Windows 11";
    return "Windows " + std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace plemora
