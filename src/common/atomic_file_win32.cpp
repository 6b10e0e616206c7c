#include <windows.h>

#include <algorithm>
#include <random>
#include <string>

#include "common/atomic_file.h"
#include "common/win32/wide.h"

namespace plemora {

bool WriteFileAtomically(std::string_view path, std::string_view bytes) {
    const std::wstring target = Wide(path);
    const std::wstring temp = target + L".plemora-" + std::to_wstring(std::random_device{}()) + L".tmp";
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    // The editor may hold the draft open for reading for a moment; a few tries ride that out.
    for (int attempt = 0; ok && attempt < 5; ++attempt) {
        if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        Sleep(50);
    }
    DeleteFileW(temp.c_str());
    return false;
}

}  // namespace plemora
