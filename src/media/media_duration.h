// A clip's duration read from the file itself, for the formats phones, cameras, the editor and music come in: MP4,
// MOV and M4A (ISO base media files), WAV and MP3. The value is the one ffprobe's first "duration=" line gives
// (the first stream's), so a template makes the same timeline whichever measured the clip.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/row_statuses.h"

namespace plemora {

// Random access to a file's bytes.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads `count` bytes at `offset`; false when they are not all there.
    virtual bool Read(uint64_t offset, void* into, size_t count) = 0;
};

// A span of memory as a byte source, for tests and fuzzing.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, void* into, size_t count) override;

private:
    std::string_view bytes_;
};

struct MediaDuration {
    enum class Outcome {
        Read,     // durationUs holds it
        Refused,  // not a file this reader knows well enough: ffprobe.exe decides
        Damaged,  // truncated or broken: no duration at all, `problem` says why
    };
    Outcome outcome = Outcome::Refused;
    int64_t durationUs = 0;
    std::string problem;
};

// Why a file has no duration, as its row says it after "时长读取失败：". The first three are the reasons a file
// the readers here cannot measure is given when ffprobe.exe is not there, told apart by its content.
inline constexpr std::string_view kNotMediaReason = status::kNotMediaReason;  // no format of video or sound at all
inline constexpr std::string_view kIncompleteReason = status::kIncompleteReason;  // cut short; a detail may follow
// Of a known kind read only by ffprobe.exe: kNeedsProbeStart, the kind, kNeedsProbeEnd and the bin folder.
inline constexpr std::string_view kNeedsProbeStart = status::kNeedsProbeStart;
inline constexpr std::string_view kNeedsProbeEnd = status::kNeedsProbeEnd;
inline constexpr std::string_view kCannotOpenReason = status::kCannotOpenReason;
inline constexpr std::string_view kReadFailedReason = status::kReadFailedReason;
inline constexpr std::string_view kZeroDurationReason = status::kZeroDurationReason;

// True for the extensions read here: .mp4 .mov .m4a .wav .mp3, in any letter case.
bool ReadsDurationItself(std::string_view path);

MediaDuration ReadIsoMediaDuration(ByteSource& file);
MediaDuration ReadWaveDuration(ByteSource& file);
MediaDuration ReadMpegAudioDuration(ByteSource& file);
// By the path's extension; Refused for every other one.
MediaDuration ReadMediaDuration(std::string_view path);
// The file as an ISO media file, whatever its name.
MediaDuration ReadIsoMediaFile(std::string_view path);

// What a file's first bytes say it is, behind any ID3v2 tags: the kinds read here, another kind of video or
// sound (`name` says which), or nothing of the sort (empty, zeros, a text, …).
struct MediaKind {
    enum class Family { None, IsoMedia, Wave, MpegAudio, Other };
    Family family = Family::None;
    std::string_view name;  // "Matroska", "AVI", …; empty for None
};
MediaKind SniffMediaKind(ByteSource& file);

// The reason for a file no reader here measured and no ffprobe.exe is there to: one of the three above.
std::string UnmeasuredReason(std::string_view path, std::string_view binFolder);

// Seconds as ffprobe prints them ("%f" of ticks × 1/timescale), then microseconds as the probe's answer is read.
int64_t ProbeMicroseconds(int64_t ticks, int64_t timescale);

}  // namespace plemora
