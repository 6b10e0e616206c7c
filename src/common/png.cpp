#include "common/png.h"

#include <algorithm>
#include <array>
#include <vector>

namespace plemora {
namespace {

constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

void PutBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string& out, std::string_view type, std::string_view data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type);
    out.append(data);
    PutBigEndian(out, Crc32(std::string_view(out).substr(start)));
}

// Deflate's bits go out least significant first; its codes most significant first.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Put(uint32_t value, int count) {
        bits_ |= static_cast<uint64_t>(value) << count_;
        count_ += count;
        while (count_ >= 8) {
            out_.push_back(static_cast<char>(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    void PutCode(uint32_t code, int length) {
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
        Put(reversed, length);
    }
    void Flush() {
        if (count_ > 0) Put(0, 8 - count_);
    }

private:
    std::string& out_;
    uint64_t bits_ = 0;
    int count_ = 0;
};

// One fixed-code block: each byte a literal, or a repeat of the byte before it.
class RunDeflater {
public:
    explicit RunDeflater(std::string& out) : bits_(out) { bits_.Put(0b011, 3); }  // last block, fixed codes
    void Add(uint8_t byte) {
        if (started_ && byte == last_) {
            if (++run_ == kLongest) EndRun();
            return;
        }
        EndRun();
        Symbol(byte);
        last_ = byte;
        started_ = true;
    }
    void Finish() {
        EndRun();
        Symbol(256);
        bits_.Flush();
    }

private:
    static constexpr int kLongest = 258;
    void Symbol(int s) {
        if (s < 144)
            bits_.PutCode(0x30 + s, 8);
        else if (s < 256)
            bits_.PutCode(0x190 + s - 144, 9);
        else if (s < 280)
            bits_.PutCode(s - 256, 7);
        else
            bits_.PutCode(0xC0 + s - 280, 8);
    }
    void EndRun() {
        if (run_ < 3) {
            for (; run_ > 0; --run_) Symbol(last_);
            return;
        }
        static constexpr int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        int code = 28;
        while (kBase[code] > run_) --code;
        Symbol(257 + code);
        bits_.Put(static_cast<uint32_t>(run_ - kBase[code]), kExtra[code]);
        bits_.PutCode(0, 5);  // distance 1
        run_ = 0;
    }
    BitWriter bits_;
    uint8_t last_ = 0;
    bool started_ = false;
    int run_ = 0;
};

}  // namespace

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
    crc = ~crc;
    for (const char c : bytes) crc = kCrcTable[(crc ^ static_cast<uint8_t>(c)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(std::string_view bytes, uint32_t adler) {
    constexpr uint32_t kMod = 65521;
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    // 5552 bytes at the most between reductions keep b within 32 bits.
    while (!bytes.empty()) {
        const size_t n = std::min<size_t>(bytes.size(), 5552);
        for (size_t i = 0; i < n; ++i) {
            a += static_cast<uint8_t>(bytes[i]);
            b += a;
        }
        a %= kMod;
        b %= kMod;
        bytes.remove_prefix(n);
    }
    return (b << 16) | a;
}

std::string EncodePng(int width, int height, std::span<const uint32_t> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return {};
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header += std::string_view("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, adaptive filters, no interlace

    std::string stream("\x78\x01", 2);  // deflate, 32 KiB window, no dictionary
    RunDeflater deflater(stream);
    uint32_t adler = 1;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> above(rowBytes, 0), here(rowBytes);
    std::string up(1 + rowBytes, '\2'), sub(1 + rowBytes, '\1');  // the filter byte first
    for (int y = 0; y < height; ++y) {
        const uint32_t* line = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c)
                here[static_cast<size_t>(x) * 3 + c] = static_cast<uint8_t>(line[x] >> (16 - 8 * c));
        }
        // Each row as it differs from the one above, or from the pixel on its left: whichever the runs suit.
        int upBreaks = 0, subBreaks = 0;
        for (size_t i = 0; i < rowBytes; ++i) {
            up[1 + i] = static_cast<char>(static_cast<uint8_t>(here[i] - above[i]));
            sub[1 + i] = static_cast<char>(static_cast<uint8_t>(here[i] - (i >= 3 ? here[i - 3] : 0)));
            upBreaks += up[1 + i] != up[i];
            subBreaks += sub[1 + i] != sub[i];
        }
        const std::string& row = upBreaks <= subBreaks ? up : sub;
        for (const char c : row) deflater.Add(static_cast<uint8_t>(c));
        adler = Adler32(row, adler);
        above.swap(here);
    }
    deflater.Finish();
    PutBigEndian(stream, adler);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", stream);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace plemora
