#include <windows.h>

#include "common/error_text.h"
#include "common/file_tail.h"
#include "common/win32/handles.h"
#include "common/win32/wide.h"

namespace plemora {

bool WriteFileFrom(std::string_view path, uint64_t offset, std::string_view bytes, std::string* error) {
    // Readers may look on; a program that keeps the file open for itself makes this open fail, and nothing changes.
    const UniqueHandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    bool ok = file && SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
    for (size_t done = 0; ok && done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(bytes.size() - done < (1u << 30) ? bytes.size() - done : (1u << 30));
        DWORD written = 0;
        ok = WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(file.get());
    if (!ok && error) *error = LastFileReason();
    return ok;
}

}  // namespace plemora
