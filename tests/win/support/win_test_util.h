// Helpers for tests that drive real windows under Wine.
#pragma once
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

#include "common/win32/wide.h"
#include "temp_folder.h"

namespace plemora::testing {

// Runs this thread's messages for the given time.
inline void PumpFor(int millis) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// The bound covers a loaded machine: a condition that holds returns at once.
template <typename Pred>
bool PumpUntil(Pred pred, int millis = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        PumpFor(10);
    }
    return true;
}

// Presses 刷新 and waits for the draft list to be refilled, which happens on a worker: a marker entry put
// in first is gone once it has been. Works for a window of this thread or of another process.
inline bool RefreshDraftList(HWND refreshButton, HWND draftBox, int millis = 10000) {
    const wchar_t* marker = L"（刷新前）";
    SendMessageW(draftBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(marker));
    SendMessageW(refreshButton, BM_CLICK, 0, 0);
    return PumpUntil(
        [&] {
            return SendMessageW(draftBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(marker)) == CB_ERR;
        },
        millis);
}

// Input from the X server itself, as a user's hand gives it (xdotool's, through XTEST): what the low-level hooks hear
// of it carries no injected flag. Wine starts the Linux program; its end cannot be waited for, only its effect.
inline bool XServerInput(const std::wstring& arguments) {
    std::wstring command = L"Z:\\usr\\bin\\xdotool " + arguments;
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return false;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

// Presses Ctrl+Alt+J on the real keyboard: the hotkey as a user gives it.
inline void PressCtrlAltJ() {
    for (const auto& [key, flags] : {std::pair<BYTE, DWORD>{VK_CONTROL, 0},
                                     {VK_MENU, 0},
                                     {'J', 0},
                                     {'J', KEYEVENTF_KEYUP},
                                     {VK_MENU, KEYEVENTF_KEYUP},
                                     {VK_CONTROL, KEYEVENTF_KEYUP}}) {
        keybd_event(key, 0, flags, 0);
    }
}

}  // namespace plemora::testing

namespace plemora::testing {

// A folder and everything in it made read-only the way the host makes it, for as long as this lives: Wine lets a
// folder's read-only attribute go unheeded, so the Unix modes are changed by chmod, started from here as Wine
// starts any program of the host. Root writes whatever the modes say; the folder takes no file only in a session
// that keeps to them (own_session.sh --keep-modes), which Holds() tells.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) { made_ = Change("a-w", true); }
    ~ReadOnlyFolder() { Change("u+w", false); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Made() const { return made_; }
    // Whether a new file in it is refused.
    bool Holds() const {
        const std::wstring probe = Wide(folder_) + L"\\只读检查.tmp";
        const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return true;
        CloseHandle(file);
        DeleteFileW(probe.c_str());
        return false;
    }

private:
    bool Change(const char* modes, bool readOnly) {
        using UnixName = char*(CDECL*)(const wchar_t*);
        const auto unixName = reinterpret_cast<UnixName>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        if (!unixName) return false;
        char* name = unixName(Wide(folder_).c_str());
        if (!name) return false;
        std::wstring command = L"/bin/chmod -R " + Wide(modes) + L" \"" + Wide(name) + L"\"";
        HeapFree(GetProcessHeap(), 0, name);
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(L"Z:\\bin\\chmod", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return false;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // A host program's end is not told to Wine's handles: what it did is waited for instead.
        return PumpUntil([&] { return EveryEntryIs(readOnly); }, 20000);
    }
    bool EveryEntryIs(bool readOnly) const {
        bool each = ReadOnly(folder_) == readOnly;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ToFsPath(folder_), ec))
            each = each && ReadOnly(FromFsPath(entry.path())) == readOnly;
        return each;
    }
    static bool ReadOnly(const std::string& path) {
        const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    }
    std::string folder_;
    bool made_ = false;
};

}  // namespace plemora::testing
