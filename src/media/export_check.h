// Whether a file the editor left in the output folder is the export of the clip just made: the editor writes
// into a folder that may hold a leftover of the same name, an export that came after its clip was given up,
// or a file it never finished. Only a complete MP4 made after this export started, of the draft's length, is
// taken. The checks are asked of a file that has stopped growing (ExportSizeWatch) and that its writer let go.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plemora {

// How far an export's length may be from its draft's by default: the editor rounds to its frames.
inline constexpr int64_t kExportToleranceUs = 250'000;
// How much earlier than the export's start its file may seem made: the file system's clock is not ours.
inline constexpr std::chrono::seconds kCreationClockMargin{2};

struct ExportCheck {
    enum class Outcome {
        Ours,        // this clip's export
        Unreadable,  // not an MP4 the built-in reader reads whole: `problem` says why
        Older,       // made before the export started
        LengthOff,   // further from the draft's length than the tolerance
    };
    Outcome outcome = Outcome::Unreadable;
    std::string problem;
    int64_t expectedUs = 0, foundUs = 0;  // the draft's length and the file's, once read
};

ExportCheck CheckExport(std::string_view path, int64_t expectedUs, int64_t toleranceUs,
                        std::chrono::system_clock::time_point exportStartedAt);

// A file's size seen at every poll: it is steady once the same size, not empty, has been seen for 2 s. The
// editor writes its export in bursts; a file looked at between two of them is not finished.
class ExportSizeWatch {
public:
    static constexpr std::chrono::milliseconds kSteadyFor{2000};
    // True when the size has stayed the same since at least kSteadyFor before `at`.
    bool Feed(std::chrono::steady_clock::time_point at, uint64_t size);
    void Reset() { since_.reset(); }

private:
    std::optional<std::chrono::steady_clock::time_point> since_;  // when `size_` was first seen
    uint64_t size_ = 0;
};

}  // namespace plemora
