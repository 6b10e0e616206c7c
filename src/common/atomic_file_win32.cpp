#include <windows.h>

#include <random>
#include <string>

#include "common/atomic_file.h"
#include "common/win32/wide.h"

namespace plemora {

namespace {

// Temporary files of saves that died half-way (a crash, a power cut). A save under way holds its file open
// without sharing, so deleting it fails: only abandoned ones go.
void RemoveAbandonedTemps(const std::wstring& target) {
    const size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((target + L".plemora-*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

struct AtomicFileWriter::Platform {
    std::wstring target, temp;
    HANDLE file = INVALID_HANDLE_VALUE;
};

AtomicFileWriter::AtomicFileWriter(std::string_view target) : platform_(std::make_unique<Platform>()) {
    platform_->target = Wide(target);
    RemoveAbandonedTemps(platform_->target);
    platform_->temp = platform_->target + L".plemora-" + std::to_wstring(std::random_device{}()) + L".tmp";
    platform_->file = CreateFileW(platform_->temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (IsOpen()) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!IsOpen()) return;
    CloseHandle(platform_->file);
    DeleteFileW(platform_->temp.c_str());
}

bool AtomicFileWriter::IsOpen() const { return platform_->file != INVALID_HANDLE_VALUE; }

bool AtomicFileWriter::WriteRaw(const char* data, size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
        DWORD written = 0;
        if (!WriteFile(platform_->file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!IsOpen()) return false;
    Flush();
    bool ok = !failed_ && FlushFileBuffers(platform_->file);
    ok = CloseHandle(platform_->file) && ok;
    platform_->file = INVALID_HANDLE_VALUE;
    // The editor may hold the draft open for reading for a moment; a few tries ride that out.
    for (int attempt = 0; ok && attempt < 5; ++attempt) {
        if (MoveFileExW(platform_->temp.c_str(), platform_->target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        Sleep(50);
    }
    DeleteFileW(platform_->temp.c_str());
    return false;
}

}  // namespace plemora
