// The first track's duration of an ISO base media file (MP4, MOV, M4A), worked out the way ffprobe works it
// out: the media header's duration, no longer than its sample times add up to, no longer than its edit list
// once it has samples, and as far as its movie fragments reach. Whatever ffprobe would treat in a way of its
// own (sidx indexes, several sample descriptions, compressed headers) is left to ffprobe.
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "media/media_duration.h"

namespace plemora {
namespace {

using Fourcc = uint32_t;
// Packs the name in file order, so it equals what Cursor::U32 reads from a box header: "moov" is
// 0x6D6F6F76. The casts to uint8_t keep a character above 127 from spreading its sign over the
// other bytes.
constexpr Fourcc Tag(const char (&name)[5]) {
    return static_cast<Fourcc>(static_cast<uint8_t>(name[0])) << 24 |
           static_cast<Fourcc>(static_cast<uint8_t>(name[1])) << 16 |
           static_cast<Fourcc>(static_cast<uint8_t>(name[2])) << 8 | static_cast<Fourcc>(static_cast<uint8_t>(name[3]));
}

// A moov or moof is read whole; anything larger is not a header a phone or camera writes.
constexpr uint64_t kLargestHeader = 256ull << 20;
// What ffprobe takes for an implausible sample time (its max_stts_delta).
constexpr uint32_t kMaxSampleDelta = std::numeric_limits<uint32_t>::max() - 48000 * 10;

// Why a file is not read here: left to ffprobe, or broken.
struct Stop {
    MediaDuration::Outcome outcome;
    std::string problem;
};
// For files ffprobe may still make sense of: MeasureClip goes on to the tool after this.
Stop Refuse() { return {MediaDuration::Outcome::Refused, {}}; }
// For files that are beyond help: MeasureClip returns the problem without running ffprobe.
Stop Broken(std::string_view problem) { return {MediaDuration::Outcome::Damaged, std::string(problem)}; }

// Big-endian fields of a box's payload; reading past its end is noted, not undefined.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint32_t U24() { return static_cast<uint32_t>(Take(3)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    uint64_t U64() { return Take(8); }
    // Compared with what is left rather than by adding to the position, so a huge `n` cannot
    // overflow.
    void Skip(size_t n) { at_ = n > size_ - at_ ? (over_ = true, size_) : at_ + n; }
    size_t Left() const { return size_ - at_; }
    bool Over() const { return over_; }

private:
    // Running out moves to the end and returns 0, and later reads of one byte or more do the same.
    // Callers can therefore read a row of fields and ask Over() once, but must not trust a count
    // for a loop before checking it.
    uint64_t Take(size_t n) {
        if (n > size_ - at_) {
            over_ = true;
            at_ = size_;
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < n; ++i) value = value << 8 | data_[at_ + i];
        at_ += n;
        return value;
    }
    const uint8_t* data_;
    size_t size_, at_ = 0;
    bool over_ = false;
};

// A view into the buffer of the enclosing moov or moof; it copies nothing and must not outlive
// that buffer.
struct Box {
    Fourcc type;
    const uint8_t* payload;
    size_t size;
};

// The boxes inside a payload, in order. A box that claims more than its parent holds is broken.
std::optional<Stop> ForEachBox(const uint8_t* data, size_t size, const auto& visit) {
    size_t at = 0;
    // Fewer than 8 bytes at the end cannot hold a header and are ignored. `at` stays within `size`
    // because a longer box is turned away below, so the subtraction cannot wrap.
    while (size - at >= 8) {
        Cursor header(data + at, size - at);
        uint64_t length = header.U32();
        const Fourcc type = header.U32();
        size_t headerLength = 8;
        // A length of 1 means that a 64-bit length follows the type, and 0 means the box runs to
        // the end of its parent. Lengths include the header: 1 followed by a 64-bit 24 leaves a
        // payload of 8 bytes.
        if (length == 1) {
            if (size - at < 16) return Broken(kNotMediaReason);
            length = header.U64();
            headerLength = 16;
        } else if (length == 0) {
            length = size - at;
        }
        // This also keeps the payload size below from wrapping and makes sure that the loop moves
        // on.
        if (length < headerLength) break;  // where ffprobe stops reading, too
        if (length > size - at) return Broken(kNotMediaReason);
        if (auto stop = visit(Box{type, data + at + headerLength, static_cast<size_t>(length - headerLength)}))
            return stop;
        at += static_cast<size_t>(length);
    }
    return std::nullopt;
}

struct Edit {
    int64_t duration;  // in the movie's time scale
    // In the track's own time scale; -1 marks an empty edit, which delays the start.
    int64_t mediaTime;
};

// What a trex box gives for a track's fragments; a tfhd falls back on it for the fields its flags
// leave out.
struct TrackDefaults {
    uint32_t trackId, stsdId, duration, size;
};

// A track as ffprobe's stream of it sees it.
struct Track {
    uint32_t id = 0;
    bool hasHeader = false;
    int64_t timescale = 0;
    std::optional<int64_t> duration;  // in `timescale`; unknown until the media header says
    // Where the samples known so far end, in `timescale`. A fragment without a decode time of its
    // own starts here.
    int64_t trackEnd = 0;
    std::vector<Edit> edits;
    bool audio = false;
    uint32_t descriptions = 0;
    // `chunkRuns` counts the entries of the stsc table. Together with the chunk and sample counts
    // it lets Finish see whether the tables fit together.
    uint32_t sampleCount = 0, sampleSize = 0, chunkCount = 0, chunkRuns = 0, firstChunkOfLastRun = 0;
    // `sampleTimes` counts the entries of the stts table, not the samples.
    uint32_t sampleTimes = 0, firstSampleDelta = 0;
    // The media time at which the edit list starts, less its leading empty edit, in `timescale`.
    int64_t timeOffset = 0;
    // A fragment's dts running on from its previous trun, and its decode time.
    std::optional<int64_t> nextTrunDts, fragmentDecodeTime;

    // Does nothing while the duration is unknown, so sample times that come before the media
    // header set no limit.
    void KeepAtMost(int64_t value) {
        if (duration) duration = std::min(*duration, value);
    }
};

// av_rescale: a × b / c, rounded to nearest with halves away from zero.
int64_t Rescale(int64_t a, int64_t b, int64_t c) {
    // The product of two 64-bit numbers needs 128 bits. Division cuts towards zero, so a negative
    // product is rounded as a positive one and negated: 3 / 2 gives 2 and -3 / 2 gives -2. `c`
    // must be above zero, and a result beyond int64 is clamped.
    const __int128 product = static_cast<__int128>(a) * b;
    const __int128 half = c / 2;
    const __int128 q = product >= 0 ? (product + half) / c : -((-product + half) / c);
    return q > std::numeric_limits<int64_t>::max()   ? std::numeric_limits<int64_t>::max()
           : q < std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::min()
                                                     : static_cast<int64_t>(q);
}

// Reads one file, once, since its state builds up. The first moov fills `tracks_` and `defaults_`,
// and each moof after it can lengthen those tracks. A Stop returned at any depth passes up
// unchanged and ends the reading; otherwise Read answers from the first track.
class IsoReader {
public:
    explicit IsoReader(ByteSource& file) : file_(file) {}
    MediaDuration Read();

private:
    std::optional<Stop> ReadTopLevel();
    std::optional<Stop> Moov(const uint8_t* data, size_t size);
    std::optional<Stop> Trak(const uint8_t* data, size_t size);
    std::optional<Stop> TrakChild(Track& track, const Box& box);
    std::optional<Stop> SampleTimes(Track& track, Cursor c);
    std::optional<Stop> Finish(Track& track);
    std::optional<Stop> Moof(const uint8_t* data, size_t size);
    std::optional<Stop> Traf(const uint8_t* data, size_t size);
    std::optional<Stop> Trun(Cursor c);
    Track* TrackWithId(uint32_t id);

    ByteSource& file_;
    // 0 until mvhd is read. A track finished before then gets no time offset from its edits, and
    // its edit list adds up to 0.
    int64_t movieTimescale_ = 0;
    bool foundMoov_ = false;
    std::vector<Track> tracks_;
    std::vector<TrackDefaults> defaults_;
    // The fragment under way.
    struct {
        // Filled by a tfhd and used by the tfdt and trun boxes after it.
        bool found = false;
        uint32_t trackId = 0, stsdId = 0, duration = 0, size = 0;
    } fragment_;
};

MediaDuration IsoReader::Read() {
    if (auto stop = ReadTopLevel()) return {stop->outcome, 0, stop->problem};
    if (!foundMoov_)
        return {MediaDuration::Outcome::Damaged, 0, std::string(kIncompleteReason) + "：没有找到视频的索引（moov）"};
    if (tracks_.empty()) return {};
    // The first trak in the file's order decides, whether it holds sound or pictures; later ones
    // do not lengthen the answer.
    const Track& first = tracks_.front();
    if (!first.duration || *first.duration < 0) return {};
    const int64_t micros = ProbeMicroseconds(*first.duration, first.timescale);
    if (micros <= 0) return {MediaDuration::Outcome::Damaged, 0, std::string(kZeroDurationReason)};
    return {MediaDuration::Outcome::Read, micros, {}};
}

std::optional<Stop> IsoReader::ReadTopLevel() {
    const uint64_t size = file_.Size();
    if (size > 0 && size < 8) {
        // Less than a box header: the start of one cut short, or nothing any program could read.
        uint8_t head[8] = {};
        if (!file_.Read(0, head, static_cast<size_t>(size))) return Broken(kReadFailedReason);
        // `head` is zero-filled, so a file of fewer than 4 bytes still gives a defined length. The
        // bytes 00 00 00 18 66 74 give 24 and "ft", which begins "ftyp", so that file counts as
        // cut short. Lengths 2 to 7 are impossible for a box.
        const uint32_t length = static_cast<uint32_t>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        bool opening = false;
        for (const char* type : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "uuid"})
            opening = opening || (size > 4 && std::memcmp(head + 4, type, static_cast<size_t>(size) - 4) == 0);
        return Broken(opening && (length >= 8 || length <= 1) ? kIncompleteReason : kNotMediaReason);
    }
    // Boxes other than moov and moof are stepped over by their length, so media data of many
    // gigabytes costs one header read. An empty file does not enter the loop, and Read then
    // reports the missing moov.
    for (uint64_t at = 0; size - at >= 8 && at < size;) {
        uint8_t header[16];
        if (!file_.Read(at, header, 8)) return Broken(kReadFailedReason);
        Cursor c(header, 8);
        uint64_t length = c.U32();
        const Fourcc type = c.U32();
        uint64_t headerLength = 8;
        // Only boxes of these kinds open an ISO media file.
        if (at == 0 && type != Tag("ftyp") && type != Tag("moov") && type != Tag("mdat") && type != Tag("free") &&
            type != Tag("skip") && type != Tag("wide") && type != Tag("pnot") && type != Tag("uuid"))
            return Refuse();
        if (length == 1) {
            if (size - at < 16 || !file_.Read(at + 8, header + 8, 8)) return Broken(kIncompleteReason);
            length = Cursor(header + 8, 8).U64();
            headerLength = 16;
        } else if (length == 0) {
            length = size - at;
        }
        if (length < headerLength) break;
        // A box that reaches past the end of the file means its tail is missing. The check also
        // keeps the position from overflowing further down.
        if (length > size - at) return Broken(std::string(kIncompleteReason) + "（可能没有下载或复制完）");
        const uint64_t payload = length - headerLength;
        // A moof needs the tracks and defaults of the moov, so one that comes earlier is stepped
        // over, as is a second moov.
        const bool moov = type == Tag("moov") && !foundMoov_, moof = type == Tag("moof") && foundMoov_;
        if (type == Tag("sidx")) return Refuse();
        if (moov || moof) {
            // Tested before the buffer is made, so a false length cannot ask for a huge
            // allocation.
            if (payload > kLargestHeader) return Refuse();
            std::vector<uint8_t> bytes(static_cast<size_t>(payload));
            if (!file_.Read(at + headerLength, bytes.data(), bytes.size())) return Broken(kReadFailedReason);
            if (auto stop = moov ? Moov(bytes.data(), bytes.size()) : Moof(bytes.data(), bytes.size())) return stop;
            foundMoov_ = foundMoov_ || moov;
        }
        at += length;
    }
    return std::nullopt;
}

std::optional<Stop> IsoReader::Moov(const uint8_t* data, size_t size) {
    return ForEachBox(data, size, [&](const Box& box) -> std::optional<Stop> {
        Cursor c(box.payload, box.size);
        if (box.type == Tag("cmov")) return Refuse();
        if (box.type == Tag("mvhd")) {
            const uint8_t version = c.U8();
            c.U24();
            // The creation and modification times take 8 bytes each in version 1 and 4 bytes each
            // otherwise.
            c.Skip(version == 1 ? 16 : 8);
            const auto timescale = static_cast<int32_t>(c.U32());
            // Read as signed, so a scale of 0 or one with its top bit set counts as 1 and later
            // divisions are by a positive number.
            movieTimescale_ = timescale <= 0 ? 1 : timescale;
            return c.Over() ? std::optional(Broken(kNotMediaReason)) : std::nullopt;
        }
        if (box.type == Tag("trak")) return Trak(box.payload, box.size);
        if (box.type == Tag("mvex")) {
            return ForEachBox(box.payload, box.size, [&](const Box& child) -> std::optional<Stop> {
                if (child.type != Tag("trex")) return std::nullopt;
                Cursor t(child.payload, child.size);
                // Steps over the version and flags.
                t.U32();
                TrackDefaults d{};
                d.trackId = t.U32();
                d.stsdId = t.U32();
                d.duration = t.U32();
                d.size = t.U32();
                if (t.Over()) return Broken(kNotMediaReason);
                defaults_.push_back(d);
                return std::nullopt;
            });
        }
        return std::nullopt;
    });
}

std::optional<Stop> IsoReader::Trak(const uint8_t* data, size_t size) {
    // Added before its boxes are read, so even a track without a usable header keeps its place in
    // the order and can be the first.
    tracks_.emplace_back();
    const size_t index = tracks_.size() - 1;
    // Every box of the track in the file's order: a media header after the sample times replaces their limit.
    std::optional<Stop> stop;
    // A lambda cannot call itself by name, so it is handed to itself. The four container kinds are
    // opened and the rest goes to TrakChild.
    const auto walk = [&](const auto& self, const uint8_t* d, size_t n) -> std::optional<Stop> {
        return ForEachBox(d, n, [&](const Box& box) -> std::optional<Stop> {
            if (box.type == Tag("edts") || box.type == Tag("mdia") || box.type == Tag("minf") ||
                box.type == Tag("stbl"))
                return self(self, box.payload, box.size);
            return TrakChild(tracks_[index], box);
        });
    };
    if ((stop = walk(walk, data, size))) return stop;
    // The checks wait until the whole track is read, since its boxes may come in different orders.
    return Finish(tracks_[index]);
}

std::optional<Stop> IsoReader::TrakChild(Track& track, const Box& box) {
    Cursor c(box.payload, box.size);
    // The boxes handled below begin with a version and flags. Other kinds may be too short for
    // them, which does no harm because they return before Over() is asked.
    const uint8_t version = c.U8();
    const uint32_t flags = c.U24();
    (void)flags;
    if (box.type == Tag("tkhd")) {
        if (track.hasHeader) return Refuse();  // ffprobe gives up on the file
        track.hasHeader = true;
        c.Skip(version == 1 ? 16 : 8);
        track.id = c.U32();
    } else if (box.type == Tag("mdhd")) {
        // The scale is at least 1 once set, so a second media header is caught here.
        if (version > 1 || track.timescale != 0) return Refuse();
        c.Skip(version == 1 ? 16 : 8);
        const auto timescale = static_cast<int32_t>(c.U32());
        track.timescale = timescale <= 0 ? 1 : timescale;
        const uint64_t duration = version == 1 ? c.U64() : c.U32();
        if (duration > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Refuse();
        track.duration = static_cast<int64_t>(duration);
    } else if (box.type == Tag("hdlr")) {
        c.U32();
        // QuickTime's data handler ("alis", "url ") says nothing of the media.
        const Fourcc kind = c.U32();
        if (kind == Tag("soun") || kind == Tag("vide")) track.audio = kind == Tag("soun");
    } else if (box.type == Tag("elst")) {
        uint32_t count = c.U32();
        const size_t entrySize = version == 1 ? 20 : 12;
        // When the count and the payload disagree, the payload wins: 30 bytes left in version 0
        // make 30 / 12 = 2 entries, whatever the count says.
        if (c.Left() != static_cast<uint64_t>(count) * entrySize) count = static_cast<uint32_t>(c.Left() / entrySize);
        track.edits.clear();
        for (uint32_t i = 0; i < count && c.Left() > 0; ++i) {
            Edit e{};
            if (version == 1) {
                e.duration = static_cast<int64_t>(c.U64());
                e.mediaTime = static_cast<int64_t>(c.U64());
            } else {
                e.duration = c.U32();
                // Through int32_t, so that 0xFFFFFFFF becomes the -1 of an empty edit.
                e.mediaTime = static_cast<int32_t>(c.U32());
            }
            c.U32();  // rate
            if (e.duration < 0) return Refuse();
            track.edits.push_back(e);
        }
        return std::nullopt;  // a short last entry is read as ffprobe reads it
    } else if (box.type == Tag("stsd")) {
        track.descriptions = c.U32();
        if (track.descriptions > 1) return Refuse();
    } else if (box.type == Tag("stts")) {
        return SampleTimes(track, c);
    } else if (box.type == Tag("stsc")) {
        const uint32_t entries = c.U32();
        // Stops a false count before it drives the loop below through up to four billion rounds.
        if (static_cast<uint64_t>(entries) * 12 + 4 > box.size) return Refuse();
        // The first table with entries is kept and later ones are passed over; the chunk offsets
        // below follow the same rule.
        if (entries == 0 || track.chunkRuns != 0) return std::nullopt;
        uint32_t first = 0;
        for (uint32_t i = 0; i < entries; ++i) {
            first = c.U32();
            c.U32();
            c.U32();
        }
        track.chunkRuns = entries;
        track.firstChunkOfLastRun = first;
    } else if (box.type == Tag("stco") || box.type == Tag("co64")) {
        const uint32_t entries = c.U32();
        if (entries == 0 || track.chunkCount != 0) return std::nullopt;
        // The offsets themselves are not needed, but the box must have room for them: 4 bytes each
        // in stco, 8 in co64.
        if (c.Left() < static_cast<uint64_t>(entries) * (box.type == Tag("stco") ? 4 : 8)) return Refuse();
        track.chunkCount = entries;
    } else if (box.type == Tag("stsz") || box.type == Tag("stz2")) {
        uint32_t sampleSize = 0, fieldSize = 32;
        if (box.type == Tag("stsz")) {
            sampleSize = c.U32();
            if (track.sampleSize == 0) track.sampleSize = sampleSize;
        } else {
            c.U24();
            fieldSize = c.U8();
        }
        track.sampleCount = c.U32();
        // A sample size of 0 means that a table of single sizes follows, 32 bits wide in stsz and
        // as wide as `fieldSize` in stz2.
        if (sampleSize == 0 && fieldSize != 4 && fieldSize != 8 && fieldSize != 16 && fieldSize != 32) return Refuse();
        // Bits rounded to whole bytes: 3 samples of 4 bits need (12 + 4) / 8 = 2 bytes.
        if (sampleSize == 0 && c.Left() < (static_cast<uint64_t>(track.sampleCount) * fieldSize + 4) / 8)
            return Refuse();
    } else {
        return std::nullopt;
    }
    return c.Over() ? std::optional(Refuse()) : std::nullopt;
}

// The sample times, with ffprobe's treatment of implausibly large deltas: they count as 1, or as the negative
// correction they stand for, and the drift is taken back from the entry.
std::optional<Stop> IsoReader::SampleTimes(Track& track, Cursor c) {
    const uint32_t entries = c.U32();
    if (c.Left() < static_cast<uint64_t>(entries) * 8) return Refuse();
    // `correctedDts` adds up the times as the file means them, negative corrections included, and
    // `currentDts` the deltas in use. While the second is ahead, later entries give up the
    // difference. `duration` sums what remains of each.
    int64_t duration = 0, currentDts = 0, correctedDts = 0;
    // Sums no real file comes near: one that overflows is broken, and left to ffprobe.
    const auto add = [](int64_t& sum, int64_t a, int64_t b) {
        return !__builtin_mul_overflow(a, b, &b) && !__builtin_add_overflow(sum, b, &sum);
    };
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t count = c.U32();
        uint32_t delta = c.U32();
        bool fits = true;
        // Deltas above this limit are small negative numbers stored unsigned, from -480000 to -1.
        // 0xFFFFFFFF counts as 1 in the running sum and as -1 in the corrected one.
        if (delta > kMaxSampleDelta) {
            const auto magnitude = static_cast<int32_t>(delta);
            delta = 1;
            fits = add(correctedDts, magnitude < 0 ? magnitude : 1, count);
        } else {
            fits = add(correctedDts, delta, count);
        }
        fits = fits && add(currentDts, delta, count);
        if (!fits) return Refuse();
        // One sample of 0xFFFFFFFF leaves the sums at 1 and -1; its delta of 1 cannot shrink, so
        // the drift of 2 waits. One sample of 100 then makes them 101 and 99, and the drift of 2
        // is taken from it. It counts as 98, and the duration is 1 + 98 = 99, the corrected sum.
        if (currentDts > correctedDts) {
            // The drift is spread over the entry's samples; a count of 0 must not divide.
            const int64_t drift = (currentDts - correctedDts) / std::max<int64_t>(count, 1);
            const auto correction = static_cast<uint32_t>(delta > drift ? drift : delta - 1);
            int64_t taken = 0;
            if (__builtin_mul_overflow(static_cast<int64_t>(correction), static_cast<int64_t>(count), &taken) ||
                __builtin_sub_overflow(currentDts, taken, &currentDts))
                return Refuse();
            delta -= correction;
        }
        if (!add(duration, delta, count)) return Refuse();
        if (i == 0) track.firstSampleDelta = delta;
    }
    track.sampleTimes = entries;
    // The empty table of a fragmented file adds up to 0, which must not cut the duration to
    // nothing.
    if (duration != 0) track.KeepAtMost(duration);
    track.trackEnd = duration;
    return std::nullopt;
}

// What ffprobe does once a track is read: its checks, the edit list's offset, and the edit list's limit once
// the track has samples.
std::optional<Stop> IsoReader::Finish(Track& track) {
    if (track.descriptions > 1) return Refuse();
    const bool samplesWithoutChunks = track.chunkCount == 0 && track.sampleCount != 0;
    const bool chunksWithoutTables = track.chunkCount != 0 && (track.sampleTimes == 0 || track.chunkRuns == 0 ||
                                                               (track.sampleSize == 0 && track.sampleCount == 0));
    // Tables that do not fit together. The track count is 1 while the file's first track is
    // finished, even if others follow, so such tables refuse the file there, where the answer
    // comes from. A later track is kept without its edit list applied.
    if (samplesWithoutChunks || chunksWithoutTables || track.timescale == 0)
        return tracks_.size() == 1 ? std::optional(Refuse()) : std::nullopt;
    if (track.chunkRuns != 0 && track.firstChunkOfLastRun > track.chunkCount) return Refuse();
    if (!track.edits.empty()) {
        // A leading entry of -1 delays the track, and the entry right after it, or else the first,
        // says where the media starts; later entries do not move the offset. A delay of 500 at
        // movie scale 1000 and a start of 1024 at track scale 48000 give 1024 - 24000 = -22976.
        int64_t empty = 0, start = 0;
        size_t startIndex = 0;
        for (size_t i = 0; i < track.edits.size(); ++i) {
            if (i == 0 && track.edits[i].mediaTime == -1) {
                empty = track.edits[i].duration;
                startIndex = 1;
            } else if (i == startIndex && track.edits[i].mediaTime >= 0) {
                start = track.edits[i].mediaTime;
            }
        }
        if ((empty != 0 || start != 0) && movieTimescale_ > 0)
            track.timeOffset = start - (empty != 0 ? Rescale(empty, track.timescale, movieTimescale_) : 0);
    }
    // Raw sound with one time per sample is indexed by chunks.
    const bool byChunks = track.audio && track.sampleTimes == 1 && track.firstSampleDelta == 1;
    // Without samples in the moov, as in a fragmented file, the edit list sets no limit, and the
    // fragments decide how far the track reaches.
    const bool indexed = byChunks ? track.chunkCount != 0 : track.sampleCount != 0;
    if (indexed && !track.edits.empty()) {
        int64_t total = 0;
        if (movieTimescale_ > 0) {
            for (const Edit& e : track.edits) {
                int64_t d = Rescale(e.duration, track.timescale, movieTimescale_);
                // The sum is unsigned on purpose. An empty edit of 24000 with media time -1 wraps
                // round to 23999 and still counts, while an edit that would end beyond int64
                // counts as 0.
                if (static_cast<uint64_t>(d) + static_cast<uint64_t>(e.mediaTime) >
                    static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                    d = 0;
                total += d;
            }
        }
        track.KeepAtMost(total);
    }
    return std::nullopt;
}

// Tracks without a header still have id 0 by default and must not match. With duplicate ids the
// first track is taken.
Track* IsoReader::TrackWithId(uint32_t id) {
    for (Track& t : tracks_)
        if (t.hasHeader && t.id == id) return &t;
    return nullptr;
}

std::optional<Stop> IsoReader::Moof(const uint8_t* data, size_t size) {
    // Forgets the last fragment's header, so a trun with no tfhd before it in this moof is
    // refused.
    fragment_.found = false;
    // An old decode time must not place the runs of this fragment.
    for (Track& t : tracks_) t.fragmentDecodeTime.reset();
    return ForEachBox(data, size, [&](const Box& box) -> std::optional<Stop> {
        return box.type == Tag("traf") ? Traf(box.payload, box.size) : std::nullopt;
    });
}

std::optional<Stop> IsoReader::Traf(const uint8_t* data, size_t size) {
    // The boxes act in the file's order: tfhd picks the track, tfdt sets where it stands, and each
    // trun moves it on.
    return ForEachBox(data, size, [&](const Box& box) -> std::optional<Stop> {
        Cursor c(box.payload, box.size);
        const uint8_t version = c.U8();
        const uint32_t flags = c.U24();
        if (box.type == Tag("tfhd")) {
            const uint32_t id = c.U32();
            if (id == 0) return Refuse();
            const auto found = std::find_if(defaults_.begin(), defaults_.end(),
                                            [id](const TrackDefaults& d) { return d.trackId == id; });
            // A track without defaults from the moov is passed over.
            if (found == defaults_.end()) return std::nullopt;
            fragment_.found = true;
            fragment_.trackId = id;
            // The optional fields lie in the order of their flags, so this position in the file
            // must be read past to reach the ones that count.
            if (flags & 0x01) c.U64();
            fragment_.stsdId = flags & 0x02 ? c.U32() : found->stsdId;
            fragment_.duration = flags & 0x08 ? c.U32() : found->duration;
            fragment_.size = flags & 0x10 ? c.U32() : found->size;
            // The first run of this traf then starts from the decode time or the track's end, not
            // from where an earlier traf stopped.
            if (Track* t = TrackWithId(id)) t->nextTrunDts.reset();
        } else if (box.type == Tag("tfdt")) {
            Track* t = TrackWithId(fragment_.trackId);
            if (!t || fragment_.stsdId != 1) return std::nullopt;
            const uint64_t time = version ? c.U64() : c.U32();
            t->fragmentDecodeTime = static_cast<int64_t>(time);
            // Also moves the end, which may go backwards here; the duration itself is raised by
            // the runs alone.
            t->trackEnd = static_cast<int64_t>(time);
        } else if (box.type == Tag("trun")) {
            return Trun(Cursor(box.payload, box.size));
        } else {
            return std::nullopt;
        }
        return c.Over() ? std::optional(Refuse()) : std::nullopt;
    });
}

// The samples of one run; the track reaches at least as far as they do.
std::optional<Stop> IsoReader::Trun(Cursor c) {
    if (!fragment_.found) return Refuse();
    Track* t = TrackWithId(fragment_.trackId);
    if (!t || fragment_.stsdId != 1) return std::nullopt;
    c.U8();
    const uint32_t flags = c.U24();
    const uint32_t entries = c.U32();
    // The data offset and the first sample's flags are read to get past them.
    if (flags & 0x001) c.U32();
    if (flags & 0x004) c.U32();
    // A run starts where the previous one of this traf ended, else at the decode time, else at the
    // track's end. With a decode time of 96000, two runs of 48 samples of 1024 end at 145152 and
    // 194304. The offset taken off here is put back after the samples are added.
    int64_t dts = t->nextTrunDts          ? *t->nextTrunDts - t->timeOffset
                  : t->fragmentDecodeTime ? *t->fragmentDecodeTime - t->timeOffset
                                          : t->trackEnd - t->timeOffset;
    if (entries == 0) return std::nullopt;
    // None of the four per-sample fields is present, so the samples take no bytes and a false
    // count could not run out of data. One multiplication replaces up to four billion rounds.
    if ((flags & 0xF00) == 0) {
        // Every sample of the defaults: their times add up without a look at each.
        const __int128 end = static_cast<__int128>(dts) + static_cast<__int128>(entries) * fragment_.duration;
        if (fragment_.size == 0 || end > std::numeric_limits<int64_t>::max()) return Refuse();
        dts = static_cast<int64_t>(end);
    }
    for (uint32_t i = 0; (flags & 0xF00) != 0 && i < entries; ++i) {
        const uint32_t duration = flags & 0x100 ? c.U32() : fragment_.duration;
        const uint32_t size = flags & 0x200 ? c.U32() : fragment_.size;
        if (flags & 0x400) c.U32();
        if (flags & 0x800) c.U32();
        // Ends the loop as soon as the count claims more samples than the box holds.
        if (c.Over()) return Refuse();
        // Tested before adding, so that the sum cannot overflow.
        if (size == 0 || dts > std::numeric_limits<int64_t>::max() - duration) return Refuse();
        dts += duration;
    }
    t->nextTrunDts = dts + t->timeOffset;
    t->trackEnd = dts + t->timeOffset;
    // Fragments can lengthen the duration but not shorten it: a media header that says 0 becomes
    // 194304 after the runs above, and a longer one stays.
    if (!t->duration || *t->duration < t->trackEnd) t->duration = t->trackEnd;
    return std::nullopt;
}

}  // namespace

// A new reader for each file, because tracks and defaults from another would mix in.
MediaDuration ReadIsoMediaDuration(ByteSource& file) { return IsoReader(file).Read(); }

}  // namespace plemora
