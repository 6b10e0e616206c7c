// MPEG audio files made by hand: the counts and estimates of their durations, files cut short, tags in front and
// behind, and bytes that are no frames at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "media/media_duration.h"

namespace plemora {
namespace {

std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 8 & 0xFF),
            static_cast<char>(v & 0xFF)};
}
std::string Le32(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
            static_cast<char>(v >> 24)};
}
std::string Syncsafe(uint32_t v) {
    return {static_cast<char>(v >> 21 & 0x7F), static_cast<char>(v >> 14 & 0x7F), static_cast<char>(v >> 7 & 0x7F),
            static_cast<char>(v & 0x7F)};
}

constexpr int kRate = 44100;
constexpr int kLayer3Rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kLayer1Rates[] = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};

// An MPEG-1 frame at 44.1 kHz, mono, of layer III (or I): its header, then zeros.
std::string Frame(int kbps, bool padded = false, int layer = 3) {
    const int* rates = layer == 3 ? kLayer3Rates : kLayer1Rates;
    uint32_t index = 0;
    while (rates[index] != kbps) ++index;
    const uint32_t layerBits = layer == 3 ? 1 : 3;
    const uint32_t header = 0xFFF00000 | 1u << 19 | layerBits << 17 | 1u << 16 | index << 12 | (padded ? 1u : 0u) << 9 |
                            3u << 6;
    const int size = layer == 3 ? 144000 * kbps / kRate + (padded ? 1 : 0) : (12000 * kbps / kRate + padded) * 4;
    std::string frame = Be32(header);
    frame.resize(static_cast<size_t>(size), '\0');
    return frame;
}
// Frames of 128 and 160 kbit/s, some padded: a stream of more than one bit rate.
std::string MixedFrames(int count) {
    std::string frames;
    for (int i = 0; i < count; ++i) frames += Frame(i % 3 == 0 ? 160 : 128, i % 2 == 0);
    return frames;
}
// The first frame with a Xing header counting `frames` (mono MPEG-1: 17 bytes after the frame header).
std::string XingFrame(uint32_t frames) {
    std::string frame = Frame(128);
    frame.replace(4 + 17, 12, "Xing" + Be32(1) + Be32(frames));
    return frame;
}
std::string Id3v2(int major, uint32_t size, bool footer = false) {
    std::string tag = "ID3" + std::string{static_cast<char>(major), 0, static_cast<char>(footer ? 0x10 : 0)} +
                      Syncsafe(size) + std::string(size, 'p');
    if (footer) tag += "3DI" + std::string{static_cast<char>(major), 0, 0x10} + Syncsafe(size);
    return tag;
}
std::string ApeTag(uint32_t itemBytes) {
    const std::string items = std::string(itemBytes, 'i');
    const auto part = [&](uint32_t flags) {
        return "APETAGEX" + Le32(2000) + Le32(itemBytes + 32) + Le32(1) + Le32(flags) + std::string(8, '\0');
    };
    return part(0xA0000000u) + items + part(0x80000000u);
}
std::string Id3v1() { return "TAG" + std::string(125, 't'); }

double Seconds(int64_t frames, int samples) { return static_cast<double>(frames) * samples / kRate; }

TEST(MpegAudioDuration, CountsEstimatesAndCuts) {
    const std::string cbr = [] {
        std::string frames;
        for (int i = 0; i < 40; ++i) frames += Frame(128, i % 4 == 1);
        return frames;
    }();
    const std::string junk(300, 'x');
    std::string layer1;
    for (int i = 0; i < 30; ++i) layer1 += Frame(i % 2 ? 64 : 96, false, 1);
    struct Case {
        const char* name;
        std::string bytes;
        MediaDuration::Outcome outcome;
        double seconds;  // when read
        std::string_view problem;
    };
    using O = MediaDuration::Outcome;
    const Case cases[] = {
        {"frames of more than one bit rate: counted", MixedFrames(25), O::Read, Seconds(25, 1152), {}},
        // As ffprobe estimates it: the bytes from the first frame over the bit rate, the tags at the end included.
        {"one bit rate: its size over the rate", Id3v2(3, 50) + cbr + Id3v1(), O::Read,
         static_cast<double>(cbr.size() + 128) * 8 / 128000, {}},
        {"a Xing header's count", XingFrame(18) + MixedFrames(18), O::Read, Seconds(18, 1152), {}},
        {"behind an ID3v2.4 tag with its footer", Id3v2(4, 40, true) + XingFrame(12) + MixedFrames(12), O::Read,
         Seconds(12, 1152), {}},
        {"behind two ID3v2 tags", Id3v2(3, 20) + Id3v2(4, 700) + XingFrame(12) + MixedFrames(12), O::Read,
         Seconds(12, 1152), {}},
        {"junk in the middle, passed over", MixedFrames(9) + junk + MixedFrames(6), O::Read, Seconds(15, 1152), {}},
        {"a picture in an APE tag, then ID3v1, at the end", MixedFrames(10) + ApeTag(70000) + Id3v1(), O::Read,
         Seconds(10, 1152), {}},
        {"an ID3v2 tag with its footer at the end", MixedFrames(10) + Id3v2(4, 70000, true), O::Read,
         Seconds(10, 1152), {}},
        {"layer I", layer1, O::Read, Seconds(30, 384), {}},
        {"cut in its last frame", MixedFrames(10) + Frame(128).substr(0, 200), O::Damaged, 0, kIncompleteReason},
        {"cut in its first frame", Id3v2(3, 30) + Frame(128).substr(0, 100), O::Damaged, 0, kIncompleteReason},
        {"fewer frames than its Xing header counts", XingFrame(60) + MixedFrames(20), O::Damaged, 0,
         kIncompleteReason},
        {"only the Xing header's frame", Id3v2(4, 30) + XingFrame(60), O::Damaged, 0, kIncompleteReason},
        {"an ID3v2 tag longer than the file", Id3v2(3, 2000).substr(0, 900), O::Damaged, 0, kIncompleteReason},
        {"an ID3v2 tag and nothing after it", Id3v2(3, 2000), O::Damaged, 0, kIncompleteReason},
        {"a Xing header, then no frames for longer than a search", XingFrame(20) + std::string(100000, 'x'),
         O::Damaged, 0, kNotMediaReason},
        {"frames, then more junk than a search crosses", MixedFrames(10) + std::string(70000, 'x'), O::Damaged, 0,
         kNotMediaReason},
        {"zeros", std::string(5000, '\0'), O::Refused, 0, {}},
        {"a text", std::string(200, 't') + "\r\nhello\r\n", O::Refused, 0, {}},
        {"an ID3v2 tag before what is no MPEG audio", Id3v2(3, 100) + std::string("\xFF\xF1\x50\x80", 4) +
                                                          std::string(3000, 'a'),
         O::Refused, 0, {}},
        {"frames of the free format, whose size no header says", [] {
             std::string f = Frame(128);
             f[2] = static_cast<char>(f[2] & 0x0F);
             std::string all;
             for (int i = 0; i < 10; ++i) all += f;
             return all;
         }(),
         O::Refused, 0, {}},
        // Every fourth byte starts a header, and none is where the one before it ends.
        {"a megabyte of would-be frames", [] {
             std::string all;
             for (int i = 0; i < 262144; ++i) all += Frame(128).substr(0, 4);
             return all;
         }(),
         O::Refused, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MemorySource file(k.bytes);
        const MediaDuration read = ReadMpegAudioDuration(file);
        EXPECT_EQ(read.outcome, k.outcome) << read.problem;
        EXPECT_EQ(read.problem, k.problem);
        if (k.outcome == O::Read) {
            EXPECT_NEAR(static_cast<double>(read.durationUs), k.seconds * 1e6, 1.0);
        } else {
            EXPECT_EQ(read.durationUs, 0);
        }
    }
}

}  // namespace
}  // namespace plemora
