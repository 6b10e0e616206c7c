// The smallest media files that say how long they last, for batches that measure their clips: an ISO media
// file (MP4, MOV, M4A) of one track with one sample, a PCM WAV, and an MP3 of silent frames.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace plemora::testing {

namespace mini_media {

inline void Put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}
inline void PutLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
inline std::string Box(std::string_view type, std::string_view payload) {
    std::string box;
    Put32(box, static_cast<uint32_t>(8 + payload.size()));
    box += type;
    box += payload;
    return box;
}
inline std::string Full(std::string_view type, std::initializer_list<uint32_t> fields, std::string_view tail = {}) {
    std::string payload(4, '\0');  // version 0, no flags
    for (const uint32_t f : fields) Put32(payload, f);
    return Box(type, payload + std::string(tail));
}

}  // namespace mini_media

// Lasting `seconds`, in a media time scale of 1,000,000.
inline std::string MiniMp4(double seconds) {
    using namespace mini_media;
    const auto ticks = static_cast<uint32_t>(std::llround(seconds * 1'000'000));
    const std::string matrix = [] {
        std::string m;
        for (const uint32_t v : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) Put32(m, v);
        return m;
    }();
    std::string mvhd(4, '\0');
    for (const uint32_t v : {0u, 0u, 1000u, ticks / 1000, 0x10000u}) Put32(mvhd, v);
    mvhd += std::string("\x01\x00", 2) + std::string(10, '\0') + matrix + std::string(24, '\0');
    Put32(mvhd, 2);
    std::string tkhd = {0, 0, 0, 3};
    for (const uint32_t v : {0u, 0u, 1u, 0u, ticks / 1000, 0u, 0u, 0u, 0u}) Put32(tkhd, v);
    tkhd += matrix;
    Put32(tkhd, 16u << 16);
    Put32(tkhd, 16u << 16);
    const std::string entry = Box("none", std::string(6, '\0') + std::string("\x00\x01", 2));
    const std::string ftyp = Box("ftyp", "isom" + std::string("\x00\x00\x02\x00", 4) + "isom");
    // The chunk offset is the mdat's payload: after the ftyp and the moov, whose size does not depend on it.
    const auto moov = [&](uint32_t offset) {
        const std::string stbl =
            Box("stbl", Full("stsd", {1}, entry) + Full("stts", {1, 1, ticks}) + Full("stsc", {1, 1, 1, 1}) +
                            Full("stsz", {1, 1}) + Full("stco", {1, offset}));
        const std::string mdia = Box(
            "mdia", Full("mdhd", {0, 0, 1'000'000, ticks, 0x55C40000u}) +
                        Full("hdlr", {0, 0x76696465u /* vide */, 0, 0, 0}, std::string(1, '\0')) + Box("minf", stbl));
        return Box("moov", Box("mvhd", mvhd) + Box("trak", Box("tkhd", tkhd) + mdia));
    };
    const auto offset = static_cast<uint32_t>(ftyp.size() + moov(0).size() + 8);
    return ftyp + moov(offset) + Box("mdat", "x");
}

// As MiniMp4, with `note` in a free box at the very end: a text a test can find, which readers of the media
// pass over.
inline std::string MiniMp4WithNote(double seconds, std::string_view note) {
    return MiniMp4(seconds) + mini_media::Box("free", note);
}

// The note of a MiniMp4WithNote file: its last top-level free box's payload; empty when it has none.
inline std::string NoteOfMiniMp4(std::string_view file) {
    std::string_view note;
    for (size_t at = 0; file.size() - at >= 8;) {
        uint32_t size = 0;
        for (int i = 0; i < 4; ++i) size = size << 8 | static_cast<uint8_t>(file[at + i]);
        if (size < 8 || size > file.size() - at) break;
        if (file.substr(at + 4, 4) == "free") note = file.substr(at + 8, size - 8);
        at += size;
    }
    return std::string(note);
}

// Lasting `seconds` at 8,000 samples of one byte a second.
inline std::string MiniWav(double seconds) {
    using namespace mini_media;
    const auto samples = static_cast<uint32_t>(std::llround(seconds * 8000));
    std::string wav = "RIFF";
    PutLe(wav, 36 + samples, 4);
    wav += "WAVEfmt ";
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2);     // PCM
    PutLe(wav, 1, 2);     // mono
    PutLe(wav, 8000, 4);  // samples a second
    PutLe(wav, 8000, 4);  // bytes a second
    PutLe(wav, 1, 2);     // block
    PutLe(wav, 8, 2);     // bits
    wav += "data";
    PutLe(wav, samples, 4);
    wav += std::string(samples, '\x80');
    if (samples % 2) wav += '\0';
    return wav;
}

// About `seconds` (whole frames of 1152 samples at 44.1 kHz) of MPEG-1 layer III frames at 32 kbit/s, mono, after
// an ID3v2 tag and a Xing header that counts them.
inline std::string MiniMp3(double seconds) {
    using namespace mini_media;
    const auto frames = static_cast<uint32_t>(std::llround(seconds * 44100 / 1152));
    // 32 kbit/s, 44.1 kHz, mono, no CRC: 104 bytes, with a padding byte in the frames that need one.
    const auto frame = [](bool padded) {
        std::string f;
        Put32(f, padded ? 0xFFFB12C0u : 0xFFFB10C0u);
        f.resize(padded ? 105 : 104, '\0');
        return f;
    };
    std::string mp3 = std::string("ID3\x04\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, '\0');  // padding
    std::string xing = frame(false);
    std::string header = "Xing";
    Put32(header, 1);  // the frame count only
    Put32(header, frames);
    xing.replace(4 + 17, header.size(), header);
    mp3 += xing;
    for (uint32_t i = 0; i < frames; ++i) mp3 += frame(i % 2 == 1);
    return mp3;
}

}  // namespace plemora::testing
