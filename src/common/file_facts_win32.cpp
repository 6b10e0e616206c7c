/*
 * Asks Windows about a file by path and keeps nothing between calls. Creation time and size come
 * from one attribute query, which needs no open handle of ours, while the writer check is a trial
 * open whose outcome is the answer.
 */
#include <windows.h>

#include "common/file_facts.h"
#include "common/win32/handles.h"
#include "common/win32/wide.h"

namespace plemora {
namespace {

std::optional<WIN32_FILE_ATTRIBUTE_DATA> Attributes(std::string_view path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return data;
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> FileCreationTime(std::string_view path) {
    const auto data = Attributes(path);
    if (!data) return std::nullopt;
    // FILETIME counts 100 ns from 1601; the clock counts from 1970.
    constexpr int64_t kFrom1601To1970 = 116444736000000000;
    // The two halves join into one 64-bit count. A count of 116444736010000000 is 10,000,000 ticks
    // past the offset, which is one second after the start of 1970.
    const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(data->ftCreationTime.dwHighDateTime) << 32 |
                                               data->ftCreationTime.dwLowDateTime);
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(ticks - kFrom1601To1970)));
}

std::optional<uint64_t> FileSizeOf(std::string_view path) {
    const auto data = Attributes(path);
    // A folder has no file size to report, so it answers like a missing file.
    if (!data || (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    // High half 1 and low half 0 make 4294967296 bytes; the cast comes first so that the shift has
    // 64 bits.
    return static_cast<uint64_t>(data->nFileSizeHigh) << 32 | data->nFileSizeLow;
}

bool OpensWithoutWriters(std::string_view path) {
    // Sharing reading only: an open handle with write access makes this fail with a sharing violation.
    const UniqueHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    // True only for this moment: a writer may open the file again afterwards.
    return static_cast<bool>(file);
}

}  // namespace plemora
