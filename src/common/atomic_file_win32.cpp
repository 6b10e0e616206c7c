/*
 * Saves a file on Windows by way of a randomly named temporary beside the target. Bytes gather in
 * the shared buffer and reach the disk through WriteRaw; Commit then flushes, closes and renames,
 * in that order. The handle, opened without sharing, is both what IsOpen reports and what keeps
 * another save's cleanup from deleting this temporary.
 */
#include <windows.h>

#include <random>
#include <string>

#include "common/atomic_file.h"
#include "common/error_text.h"
#include "common/win32/handles.h"
#include "common/win32/wide.h"

namespace plemora {
namespace {

// Each failed try is followed by the pause, so a target that stays blocked costs about 5 * 50 =
// 250 ms.
constexpr int kRenameAttempts = 5;
constexpr DWORD kRenamePauseMillis = 50;

// Temporary files of saves that died half-way (a crash, a power cut). A save under way holds its file open
// without sharing, so deleting it fails: only abandoned ones go.
void RemoveAbandonedTemps(const std::wstring& target) {
    // The search returns bare names, so the folder is put back in front with its slash kept; a
    // target without one gives an empty folder, meaning the current directory.
    const size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
    WIN32_FIND_DATAW found;
    const UniqueFind search(FindFirstFileW((target + L".plemora-*.tmp").c_str(), &found));
    if (!search) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search.get(), &found));
}

}  // namespace

void RemoveAbandonedTemporaries(std::string_view target) { RemoveAbandonedTemps(Wide(target)); }

struct AtomicFileWriter::Platform {
    std::wstring target, temp;
    UniqueHandle file;
};

AtomicFileWriter::AtomicFileWriter(std::string_view target) : platform_(std::make_unique<Platform>()) {
    platform_->target = Wide(target);
    RemoveAbandonedTemps(platform_->target);
    platform_->temp = platform_->target + L".plemora-" + std::to_wstring(std::random_device{}()) + L".tmp";
    platform_->file.reset(
        CreateFileW(platform_->temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (IsOpen()) {
        buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    } else {
        error_ = LastFileReason();
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!IsOpen()) return;
    // The handle shares nothing, not even deletion, so it must be closed before DeleteFileW can
    // work. After a Commit it is already closed and the destructor does nothing.
    platform_->file.reset();
    DeleteFileW(platform_->temp.c_str());
}

bool AtomicFileWriter::IsOpen() const { return static_cast<bool>(platform_->file); }

bool AtomicFileWriter::WriteRaw(const char* data, size_t size) {
    while (size > 0) {
        // WriteFile counts in a DWORD, so larger sizes go in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three rounds.
        const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
        DWORD written = 0;
        if (!WriteFile(platform_->file.get(), data, chunk, &written, nullptr) || written == 0) {
            error_ = LastFileReason();
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!IsOpen()) return false;
    Flush();
    bool ok = !failed_;
    // Contents must be on the disk before the rename, or a power cut could leave the target's name
    // on unwritten data.
    if (ok && !FlushFileBuffers(platform_->file.get())) {
        error_ = LastFileReason();
        ok = false;
    }
    // Closed before the rename, which our own unshared handle would block.
    platform_->file.reset();
    // The editor may hold the draft open for reading for a moment; a few tries ride that out.
    for (int attempt = 0; ok && attempt < kRenameAttempts; ++attempt) {
        if (MoveFileExW(platform_->temp.c_str(), platform_->target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        error_ = LastFileReason();
        Sleep(kRenamePauseMillis);
    }
    DeleteFileW(platform_->temp.c_str());
    return false;
}

}  // namespace plemora
