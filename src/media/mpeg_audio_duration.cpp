// The duration of an MPEG audio file (MP3, and layers I and II) as ffprobe works it out. ID3v2 tags in front are
// skipped by their size. A Xing, Info or VBRI header in the first frame gives the frame count; without one, a
// file of one bit rate lasts its size over that rate (ffprobe's estimate, tags at the end included), any other
// the frames it holds. The frames are walked in every case, so that a file cut short is told.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "media/media_duration.h"

namespace plemora {
namespace {

// ffprobe's time base for MPEG audio: every sample rate divides it.
constexpr int64_t kTimeBase = 14'112'000;
// How far ffprobe looks for the first frame, and how far a lost frame is looked for.
constexpr uint64_t kSyncWindow = 64 * 1024;
// More than a day of sound: left to ffprobe.
constexpr int64_t kMostFrames = int64_t{1} << 22;
// Two frames of one stream to ffprobe: the same version, layer, sample rate, channel mode and emphasis.
constexpr uint32_t kSameStream = 0xFFFE0CCF;
// A frame further on: the same version, layer and sample rate (the channel mode may change).
constexpr uint32_t kSameKind = 0xFFFE0C00;

constexpr uint16_t kBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

struct Frame {
    uint32_t header = 0;
    int layer = 0;
    bool lsf = false;  // MPEG-2 or 2.5
    bool mono = false;
    int sampleRate = 0, bitRate = 0;  // Hz, kbit/s
    int size = 0;                     // bytes, the header's included
    int samples = 0;
};

// A frame header as ffprobe takes one: no reserved value, and not of the free format, whose size it cannot tell.
std::optional<Frame> Decode(uint32_t h) {
    if ((h & 0xFFE00000) != 0xFFE00000) return std::nullopt;
    const uint32_t version = h >> 19 & 3, layer = h >> 17 & 3, rate = h >> 12 & 15, frequency = h >> 10 & 3;
    if (version == 1 || layer == 0 || rate == 0 || rate == 15 || frequency == 3) return std::nullopt;
    Frame f;
    f.header = h;
    f.lsf = version != 3;
    f.layer = 4 - static_cast<int>(layer);
    f.mono = (h >> 6 & 3) == 3;
    f.sampleRate = kSampleRates[frequency] >> ((f.lsf ? 1 : 0) + (version == 0 ? 1 : 0));
    f.bitRate = kBitRates[f.lsf][f.layer - 1][rate];
    const int padding = h >> 9 & 1;
    if (f.layer == 1) {
        f.size = (f.bitRate * 12000 / f.sampleRate + padding) * 4;
        f.samples = 384;
    } else if (f.layer == 2) {
        f.size = f.bitRate * 144000 / f.sampleRate + padding;
        f.samples = 1152;
    } else {
        f.size = f.bitRate * 144000 / (f.sampleRate << (f.lsf ? 1 : 0)) + padding;
        f.samples = f.lsf ? 576 : 1152;
    }
    return f;
}

uint32_t Be32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Forward reads through a window of the file, which starts a little before what is asked for, so that a look
// at the next frame and back costs no read.
class Window {
public:
    explicit Window(ByteSource& file) : file_(file), size_(file.Size()) {}
    uint64_t Size() const { return size_; }
    bool Failed() const { return failed_; }
    // The `n` bytes at `at` (n ≤ 64); null when they are not all in the file.
    const uint8_t* At(uint64_t at, size_t n) {
        if (at > size_ || n > size_ - at || failed_) return nullptr;
        if (at < start_ || at + n > start_ + bytes_.size()) {
            start_ = at > kBack ? at - kBack : 0;
            bytes_.resize(static_cast<size_t>(std::min<uint64_t>(kLength, size_ - start_)));
            if (!file_.Read(start_, bytes_.data(), bytes_.size())) {
                failed_ = true;
                return nullptr;
            }
        }
        return bytes_.data() + (at - start_);
    }
    // As ffprobe reads a field: zeros past the end.
    uint32_t Be32At(uint64_t at) {
        uint32_t value = 0;
        for (uint64_t i = 0; i < 4; ++i) {
            const uint8_t* p = At(at + i, 1);
            value = value << 8 | (p ? *p : 0);
        }
        return value;
    }

private:
    static constexpr uint64_t kBack = 4096, kLength = 128 * 1024;
    ByteSource& file_;
    uint64_t size_, start_ = 0;
    std::vector<uint8_t> bytes_;
    bool failed_ = false;
};

bool IsId3v2(const uint8_t* h) {
    return h[0] == 'I' && h[1] == 'D' && h[2] == '3' && h[3] != 0xFF && h[4] != 0xFF &&
           ((h[6] | h[7] | h[8] | h[9]) & 0x80) == 0;
}
uint64_t Syncsafe(const uint8_t* p) {
    return static_cast<uint64_t>(p[0]) << 21 | static_cast<uint64_t>(p[1]) << 14 | p[2] << 7 | p[3];
}

// Where the frames end: before the tags at the end (ID3v1, APE, Lyrics3 v2, an ID3v2 with its footer), in any
// order.
uint64_t AudioEnd(Window& w, uint64_t start) {
    uint64_t end = w.Size();
    for (int pass = 0; pass < 8; ++pass) {
        const uint64_t room = end - start;
        uint64_t length = 0;
        if (const uint8_t* t = room >= 128 ? w.At(end - 128, 3) : nullptr; t && std::memcmp(t, "TAG", 3) == 0) {
            length = 128;
        } else if (const uint8_t* a = room >= 32 ? w.At(end - 32, 32) : nullptr;
                   a && std::memcmp(a, "APETAGEX", 8) == 0) {
            length = uint64_t{Le32(a + 12)} + (Le32(a + 20) & 0x80000000u ? 32 : 0);
        } else if (const uint8_t* l = room >= 15 ? w.At(end - 15, 15) : nullptr;
                   l && std::memcmp(l + 6, "LYRICS200", 9) == 0 &&
                   std::all_of(l, l + 6, [](uint8_t c) { return c >= '0' && c <= '9'; })) {
            for (int i = 0; i < 6; ++i) length = length * 10 + static_cast<uint64_t>(l[i] - '0');
            length += 15;
        } else if (const uint8_t* f = room >= 20 ? w.At(end - 10, 10) : nullptr;
                   f && f[0] == '3' && f[1] == 'D' && f[2] == 'I' && ((f[6] | f[7] | f[8] | f[9]) & 0x80) == 0) {
            length = 20 + Syncsafe(f + 6);
        }
        if (length < 10 || length > room) break;
        end -= length;
    }
    return end;
}

MediaDuration Damaged(std::string_view problem) { return {MediaDuration::Outcome::Damaged, 0, std::string(problem)}; }

// The frame ffprobe starts from: within its window from `from`, followed by a frame of the same stream (or
// ending the sound). `cut` is set when the first likely frame runs past the end instead.
std::optional<uint64_t> FirstFrame(Window& w, uint64_t from, uint64_t end, bool& cut) {
    for (uint64_t i = 0; i < kSyncWindow && end - from > i && end - from - i >= 4; ++i) {
        const uint8_t* p = w.At(from + i, 4);
        if (!p) return std::nullopt;
        const auto f = Decode(Be32(p));
        if (!f) continue;
        const uint64_t next = from + i + static_cast<uint64_t>(f->size);
        if (next > end) {
            if (i == 0) {
                cut = true;
                return std::nullopt;
            }
            continue;
        }
        if (end - next < 4) return from + i;
        const uint8_t* q = w.At(next, 4);
        if (!q) return std::nullopt;
        if (const auto g = Decode(Be32(q)); g && (g->header & kSameStream) == (f->header & kSameStream)) return from + i;
    }
    return std::nullopt;
}

// After bytes that are no frame: the next frame of the kind within the window that another follows.
std::optional<uint64_t> Resync(Window& w, uint64_t from, uint64_t end, uint32_t kind) {
    for (uint64_t at = from; at < end && end - at >= 4 && at - from < kSyncWindow; ++at) {
        const uint8_t* p = w.At(at, 4);
        if (!p) return std::nullopt;
        const auto f = Decode(Be32(p));
        if (!f || (f->header & kSameKind) != kind || static_cast<uint64_t>(f->size) > end - at) continue;
        const uint64_t next = at + static_cast<uint64_t>(f->size);
        if (end - next < 4) return at;
        const uint8_t* q = w.At(next, 4);
        if (!q) return std::nullopt;
        if (const auto g = Decode(Be32(q)); g && (g->header & kSameKind) == kind) return at;
    }
    return std::nullopt;
}

// av_rescale: a × b / c, to the nearest.
int64_t Rescale(uint64_t a, int64_t b, int64_t c) {
    const unsigned __int128 q = (static_cast<unsigned __int128>(a) * static_cast<unsigned __int128>(b) +
                                 static_cast<unsigned __int128>(c / 2)) /
                                static_cast<unsigned __int128>(c);
    return q > static_cast<unsigned __int128>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(q);
}

MediaDuration Read(int64_t ticks) {
    const int64_t micros = ProbeMicroseconds(ticks, kTimeBase);
    if (micros <= 0) return Damaged(kZeroDurationReason);
    return {MediaDuration::Outcome::Read, micros, {}};
}

MediaDuration ReadFrom(Window& w) {
    const uint64_t size = w.Size();
    uint64_t start = 0;
    bool id3 = false;
    while (const uint8_t* h = w.At(start, 10)) {
        if (!IsId3v2(h)) break;
        const uint64_t length = 10 + Syncsafe(h + 6) + (h[3] == 4 && (h[5] & 0x10) ? 10 : 0);
        if (length > size - start) return Damaged(kIncompleteReason);
        start += length;
        id3 = true;
    }
    const uint64_t end = AudioEnd(w, start);

    // The header frame, only where ffprobe looks for it: the first bytes after the tags.
    std::optional<Frame> headed;
    uint32_t headerFrames = 0;
    uint64_t from = start;
    if (const uint8_t* p = w.At(start, 4)) {
        if (const auto f = Decode(Be32(p)); f && f->layer == 3) {
            uint32_t frames = 0, bytes = 0;
            const uint64_t xing = start + 4 + (f->lsf ? (f->mono ? 9 : 17) : (f->mono ? 17 : 32));
            const uint32_t magic = w.Be32At(xing);
            if (magic == Be32(reinterpret_cast<const uint8_t*>("Xing")) ||
                magic == Be32(reinterpret_cast<const uint8_t*>("Info"))) {
                const uint32_t flags = w.Be32At(xing + 4);
                uint64_t at = xing + 8;
                if (flags & 1) frames = w.Be32At(at), at += 4;
                if (flags & 2) bytes = w.Be32At(at);
                // A file much longer than its header says is several joined: ffprobe counts by the bit rate.
                const uint64_t rest = size - (start + 4);
                if (bytes != 0 && rest > bytes && rest - bytes > bytes >> 4) frames = 0;
            }
            if (w.Be32At(start + 36) == Be32(reinterpret_cast<const uint8_t*>("VBRI")) &&
                (w.Be32At(start + 40) >> 16) == 1) {
                bytes = w.Be32At(start + 46);
                frames = w.Be32At(start + 50);
            }
            if (frames != 0 || bytes != 0) {
                headed = f;
                headerFrames = frames;
                from = start + static_cast<uint64_t>(f->size);
            }
        }
    }
    const auto headerDuration = [&] {
        return Read(int64_t{headerFrames} * headed->samples * (kTimeBase / headed->sampleRate));
    };

    if (from > end) return Damaged(kIncompleteReason);  // the header frame itself cut
    bool cut = false;
    const std::optional<uint64_t> first = FirstFrame(w, from, end, cut);
    if (w.Failed()) return Damaged(kReadFailedReason);
    if (!first) {
        // The tags or the header frame are there, and the sound is not, or only its beginning.
        if (cut || ((id3 || headed) && end - from < 4)) return Damaged(kIncompleteReason);
        if (headed && headerFrames > 0) return Damaged(kNotMediaReason);
        return {};
    }
    // Read again: the window may have moved, and a file that shrank meanwhile reads no more.
    const uint8_t* firstBytes = w.At(*first, 4);
    if (!firstBytes || w.Failed()) return Damaged(kReadFailedReason);
    const std::optional<Frame> decoded = Decode(Be32(firstBytes));
    if (!decoded) return Damaged(kNotMediaReason);
    const Frame firstFrame = *decoded;
    const uint32_t kind = firstFrame.header & kSameKind;
    int64_t frames = 0;
    bool oneRate = true, lost = false;
    uint64_t at = *first;
    while (end - at >= 4) {
        if (frames == kMostFrames) return headed && headerFrames > 0 ? headerDuration() : MediaDuration{};
        const uint8_t* p = w.At(at, 4);
        if (!p) break;
        const auto f = Decode(Be32(p));
        if (!f || (f->header & kSameKind) != kind) {
            const auto found = Resync(w, at + 1, end, kind);
            if (!found) {
                lost = true;
                break;
            }
            at = *found;
            continue;
        }
        if (static_cast<uint64_t>(f->size) > end - at) {
            cut = true;
            break;
        }
        ++frames;
        oneRate = oneRate && f->bitRate == firstFrame.bitRate;
        at += static_cast<uint64_t>(f->size);
    }
    if (w.Failed()) return Damaged(kReadFailedReason);
    if (cut) return Damaged(kIncompleteReason);
    // Bytes that are no frames past what a search would cross: broken, not a tag left unread.
    const bool broken = lost && end - at > kSyncWindow;
    if (headed && headerFrames > 0) {
        // One frame fewer is an encoder that counted the header's own.
        if (frames + 1 < int64_t{headerFrames}) return Damaged(lost ? kNotMediaReason : kIncompleteReason);
        return headerDuration();
    }
    if (broken) return Damaged(kNotMediaReason);
    if (oneRate) return Read(Rescale(size - *first, 8 * kTimeBase, int64_t{firstFrame.bitRate} * 1000));
    return Read(frames * firstFrame.samples * (kTimeBase / firstFrame.sampleRate));
}

}  // namespace

MediaDuration ReadMpegAudioDuration(ByteSource& file) {
    Window window(file);
    return ReadFrom(window);
}

}  // namespace plemora
