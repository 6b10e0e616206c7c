// A file's kind by its first bytes, so that a file no reader here measured is told apart: one ffprobe.exe could
// read, or one no program could.
#include <cstring>

#include "media/media_duration.h"

namespace plemora {
namespace {

using Family = MediaKind::Family;

struct Magic {
    size_t at;
    std::string_view bytes;
    Family family;
    std::string_view name;
};

// Signatures at fixed places, the first that fits wins.
constexpr Magic kMagics[] = {
    {8, "WAVE", Family::Wave, "WAV"},  // under RIFF, RF64 or BW64: checked with them below
    {8, "AVI ", Family::Other, "AVI"},
    {0, "\x1A\x45\xDF\xA3", Family::Other, "Matroska"},
    {0, "FLV\x01", Family::Other, "FLV"},
    {0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11", Family::Other, "WMV/WMA"},
    {0, ".RMF", Family::Other, "RealMedia"},
    {0, "OggS", Family::Other, "Ogg"},
    {0, "fLaC", Family::Other, "FLAC"},
    {0, "#!AMR", Family::Other, "AMR"},
    {0, "caff", Family::Other, "CAF"},
    {0, "wvpk", Family::Other, "WavPack"},
    {0, "\x06\x0E\x2B\x34", Family::Other, "MXF"},
    {0, std::string_view("\x00\x00\x01\xBA", 4), Family::Other, "MPEG-PS"},
    {0, std::string_view("\x00\x00\x01\xB3", 4), Family::Other, "MPEG"},
    {0, "\x7F\xFE\x80\x01", Family::Other, "DTS"},
    {0, "\x0B\x77", Family::Other, "AC-3"},
};

// The top-level boxes an ISO media file opens with.
constexpr std::string_view kIsoBoxes[] = {"ftyp", "moov", "mdat", "free", "skip", "wide",
                                          "pnot", "uuid", "moof", "styp", "sidx"};

bool Has(const uint8_t* head, size_t n, size_t at, std::string_view bytes) {
    return n >= at + bytes.size() && std::memcmp(head + at, bytes.data(), bytes.size()) == 0;
}

bool IsMpegAudioHeader(const uint8_t* p) {
    const uint32_t h = static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    return (h & 0xFFE00000) == 0xFFE00000 && (h >> 19 & 3) != 1 && (h >> 17 & 3) != 0 && (h >> 12 & 15) != 15 &&
           (h >> 10 & 3) != 3;
}

// MPEG-TS: a sync byte every 188 bytes, or every 192 after a time stamp (M2TS).
bool IsTransportStream(const uint8_t* head, size_t n) {
    for (const size_t offset : {size_t{0}, size_t{4}}) {
        const size_t packet = offset == 0 ? 188 : 192;
        if (n > offset + packet && head[offset] == 0x47 && head[offset + packet] == 0x47 &&
            (n <= offset + 2 * packet || head[offset + 2 * packet] == 0x47))
            return true;
    }
    return false;
}

}  // namespace

MediaKind SniffMediaKind(ByteSource& file) {
    const uint64_t size = file.Size();
    // Many kinds may carry ID3v2 tags in front, as ffprobe sees them.
    uint64_t at = 0;
    for (uint8_t h[10]; size - at >= 10 && file.Read(at, h, 10);) {
        if (!(h[0] == 'I' && h[1] == 'D' && h[2] == '3' && h[3] != 0xFF && h[4] != 0xFF &&
              ((h[6] | h[7] | h[8] | h[9]) & 0x80) == 0))
            break;
        const uint64_t length = 10 + (uint64_t{h[6]} << 21 | uint64_t{h[7]} << 14 | uint64_t{h[8]} << 7 | h[9]) +
                                (h[3] == 4 && (h[5] & 0x10) ? 10 : 0);
        if (length > size - at) return {Family::MpegAudio, "MP3"};  // a tag cut short: what follows is unknown
        at += length;
    }
    uint8_t head[400];
    const auto n = static_cast<size_t>(std::min<uint64_t>(sizeof head, size - at));
    if (n == 0 || !file.Read(at, head, n)) return {};
    if (n >= 8) {
        for (const std::string_view box : kIsoBoxes)
            if (Has(head, n, 4, box)) return {Family::IsoMedia, "MP4/MOV"};
    }
    const bool riff = Has(head, n, 0, "RIFF");
    for (const Magic& m : kMagics) {
        if (m.at == 8) {
            if (Has(head, n, 8, m.bytes) &&
                (riff || (m.family == Family::Wave && (Has(head, n, 0, "RF64") || Has(head, n, 0, "BW64")))))
                return {m.family, m.name};
        } else if (Has(head, n, m.at, m.bytes)) {
            return {m.family, m.name};
        }
    }
    if (riff) return {Family::Other, "RIFF"};
    // Monkey's Audio: its version (3800 and up) after the name, which no text has.
    if (Has(head, n, 0, "MAC ") && n >= 6 && head[5] >= 0x0E && head[5] < 0x20) return {Family::Other, "APE"};
    if (Has(head, n, 0, "FORM") && (Has(head, n, 8, "AIFF") || Has(head, n, 8, "AIFC"))) return {Family::Other, "AIFF"};
    if (IsTransportStream(head, n)) return {Family::Other, "MPEG-TS"};
    // ADTS: the sync word and layer 0.
    if (n >= 2 && head[0] == 0xFF && (head[1] & 0xF6) == 0xF0) return {Family::Other, "AAC"};
    if (n >= 4 && IsMpegAudioHeader(head)) return {Family::MpegAudio, "MP3"};
    // A raw H.264 or H.265 stream: a start code, then a NAL unit's header.
    if (n >= 5 && Has(head, n, 0, std::string_view("\x00\x00\x00\x01", 4)) && (head[4] & 0x80) == 0 && head[4] != 0)
        return {Family::Other, "H.264/H.265"};
    return {};
}

}  // namespace plemora
