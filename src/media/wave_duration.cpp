// The duration of a WAV file (RIFF, or RF64 past 4 GB) of plain PCM or float samples, as ffprobe works it out:
// the data chunk's size over the size of a sample frame, when the data chunk is all there.
#include <cstdint>
#include <cstring>
#include <string>

#include "media/media_duration.h"

namespace plemora {
namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint64_t Le64(const uint8_t* p) { return Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32; }

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
// The tail of the GUIDs of the extensible format's sub-formats: {xxxxxxxx-0000-0010-8000-00aa00389b71}.
constexpr uint8_t kSubformatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Format {
    bool found = false;
    uint16_t tag = 0, channels = 0, bits = 0;
    uint32_t sampleRate = 0, byteRate = 0;
};

// Bits per sample of the PCM and float layouts read here; 0 for every other.
int SampleBits(const Format& f) {
    if (f.tag == kPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)) return f.bits;
    if (f.tag == kFloat && (f.bits == 32 || f.bits == 64)) return f.bits;
    return 0;
}

MediaDuration Refused() { return {}; }
MediaDuration Damaged(std::string_view problem) { return {MediaDuration::Outcome::Damaged, 0, std::string(problem)}; }
const std::string kCopiedShort = std::string(kIncompleteReason) + "（可能没有下载或复制完）";

}  // namespace

MediaDuration ReadWaveDuration(ByteSource& file) {
    const uint64_t size = file.Size();
    uint8_t head[12];
    if (size < 12) {
        // The start of a RIFF header cut short.
        if (size < 4 || !file.Read(0, head, static_cast<size_t>(size))) return Refused();
        const bool riffStart = std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0 ||
                               std::memcmp(head, "BW64", 4) == 0;
        return riffStart && (size <= 8 || std::memcmp(head + 8, "WAVE", static_cast<size_t>(size) - 8) == 0)
                   ? Damaged(kIncompleteReason)
                   : Refused();
    }
    if (!file.Read(0, head, 12)) return Damaged(kReadFailedReason);
    const bool riff = std::memcmp(head, "RIFF", 4) == 0,
               rf64 = std::memcmp(head, "RF64", 4) == 0 || std::memcmp(head, "BW64", 4) == 0;
    if ((!riff && !rf64) || std::memcmp(head + 8, "WAVE", 4) != 0) return Refused();
    uint64_t at = 12;
    int64_t dataSize = 0, sampleCount = 0;
    if (rf64) {
        uint8_t ds64[32];
        if (size < 44) return Damaged(kIncompleteReason);
        if (!file.Read(12, ds64, 32) || std::memcmp(ds64, "ds64", 4) != 0 || Le32(ds64 + 4) < 24)
            return Damaged(kNotMediaReason);
        dataSize = static_cast<int64_t>(Le64(ds64 + 16));
        sampleCount = static_cast<int64_t>(Le64(ds64 + 24));
        if (dataSize < 0 || sampleCount < 0) return Damaged(kNotMediaReason);
        if (dataSize > (INT64_MAX >> 3)) return Refused();
        at = 20 + static_cast<uint64_t>(Le32(ds64 + 4));
    }
    Format format;
    uint64_t dataStart = 0, dataEnd = 0;
    bool foundData = false;
    for (uint8_t chunk[8]; size - at >= 8 && file.Read(at, chunk, 8);) {
        const uint32_t chunkSize = Le32(chunk + 4);
        uint64_t next = at + 8 + chunkSize;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !format.found) {
            uint8_t f[40] = {};
            if (chunkSize < 16) return Damaged(kNotMediaReason);
            if (!file.Read(at + 8, f, chunkSize >= 40 ? 40 : 16)) return Damaged(kCopiedShort);
            format = {true, Le16(f), Le16(f + 2), Le16(f + 14), Le32(f + 4), Le32(f + 8)};
            if (format.tag == kExtensible) {
                if (chunkSize < 40 || std::memcmp(f + 26, kSubformatTail, sizeof kSubformatTail) != 0) return Refused();
                format.tag = Le16(f + 24);
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (foundData) return Refused();  // ffprobe takes the last one, a player the first
            foundData = true;
            dataStart = at + 8;
            if (rf64) {
                next = dataEnd = dataStart + static_cast<uint64_t>(dataSize);
            } else if (chunkSize == 0 || chunkSize == 0xFFFFFFFF) {
                return Refused();  // a size the writer never filled in: ffprobe guesses from the bit rate
            } else {
                dataSize = chunkSize;
                dataEnd = next;
            }
        } else if (std::memcmp(chunk, "fact", 4) == 0 && sampleCount == 0) {
            uint8_t count[4];
            if (chunkSize >= 4 && file.Read(at + 8, count, 4)) sampleCount = Le32(count);
        }
        next += next & 1;  // chunks are padded to an even length
        if (next >= size) break;
        at = next;
    }
    if (!foundData) return Damaged(std::string(kIncompleteReason) + "：没有找到声音数据");
    if (!format.found) return Damaged(kNotMediaReason);
    const int bits = SampleBits(format);
    if (bits == 0 || format.channels == 0 || format.sampleRate == 0 || format.sampleRate > 0x7FFFFFFF) return Refused();
    if (dataEnd > size) return Damaged(kCopiedShort);
    // The sample count ffprobe takes: the data's size over a frame's for these layouts.
    sampleCount = dataSize * 8 / (static_cast<int64_t>(format.channels) * bits);
    const int64_t micros = sampleCount > 0 ? ProbeMicroseconds(sampleCount, format.sampleRate) : 0;
    if (micros <= 0) return Damaged(kZeroDurationReason);
    return {MediaDuration::Outcome::Read, micros, {}};
}

}  // namespace plemora
