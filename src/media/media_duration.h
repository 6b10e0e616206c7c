// A clip's duration read from the file itself, for the formats phones, cameras and the editor make: MP4, MOV and
// M4A (ISO base media files) and WAV. The value is the one ffprobe's first "duration=" line gives (the first
// stream's), so a template makes the same timeline whichever measured the clip.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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

// True for the extensions read here: .mp4 .mov .m4a .wav, in any letter case.
bool ReadsDurationItself(std::string_view path);

MediaDuration ReadIsoMediaDuration(ByteSource& file);
MediaDuration ReadWaveDuration(ByteSource& file);
// By the path's extension; Refused for every other one.
MediaDuration ReadMediaDuration(std::string_view path);
// The file as an ISO media file, whatever its name.
MediaDuration ReadIsoMediaFile(std::string_view path);

// Seconds as ffprobe prints them ("%f" of ticks × 1/timescale), then microseconds as the probe's answer is read.
int64_t ProbeMicroseconds(int64_t ticks, int64_t timescale);

}  // namespace plemora
