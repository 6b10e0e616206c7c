// The PNG encoder, read back by zlib (native only: the MinGW build has no zlib).
#include "common/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

namespace plemora {
namespace {

uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

// A reader of what the encoder may write (8-bit RGB, filters None, Sub and Up); every check a viewer makes.
Decoded Decode(const std::string& png) {
    Decoded out;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string stream;
    std::vector<std::string> types;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = BigEndian(png, at);
        const std::string type = png.substr(at + 4, 4), data = png.substr(at + 8, length);
        const auto typed = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        EXPECT_EQ(BigEndian(png, at + 8 + length), crc32(0, typed, 4 + length)) << type;
        types.push_back(type);
        if (type == "IHDR") {
            out.width = static_cast<int>(BigEndian(data, 0));
            out.height = static_cast<int>(BigEndian(data, 4));
            EXPECT_EQ(data.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
        }
        if (type == "IDAT") stream += data;
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    const size_t stride = 1 + 3 * static_cast<size_t>(out.width);
    std::vector<uint8_t> raw(stride * static_cast<size_t>(out.height) + 1);  // one more: nothing may be left over
    uLongf size = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(stream.data()), stream.size()), Z_OK);
    EXPECT_EQ(size, raw.size() - 1);
    std::vector<uint8_t> above(stride, 0);
    for (int y = 0; y < out.height; ++y) {
        uint8_t* row = raw.data() + stride * static_cast<size_t>(y);
        EXPECT_LE(row[0], 2) << "filter";
        for (size_t i = 1; i < stride; ++i) {
            const uint8_t left = i > 3 ? row[i - 3] : 0;
            row[i] = static_cast<uint8_t>(row[i] + (row[0] == 2 ? above[i] : row[0] == 1 ? left : 0));
        }
        std::memcpy(above.data(), row, stride);
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* p = row + 1 + 3 * x;
            out.pixels.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        }
    }
    return out;
}

// Pixels whose red, green and blue bytes, read in order, are `bytes` (padded with zeros); the top byte is noise.
std::vector<uint32_t> PixelsOfBytes(std::vector<uint8_t> bytes) {
    while (bytes.size() % 3) bytes.push_back(0);
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i < bytes.size(); i += 3)
        pixels.push_back(0xA5000000u | uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    return pixels;
}

TEST(Png, ChecksumsAgreeWithZlib) {
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Adler32("Wikipedia"), 0x11E60398u);
    std::mt19937 random(7);
    for (const size_t length : {0, 1, 5551, 5552, 5553, 20000, 100000}) {
        for (const bool high : {false, true}) {
            std::string bytes(length, '\0');
            for (char& c : bytes) c = static_cast<char>(high ? 0xFF : random() & 0xFF);
            const auto data = reinterpret_cast<const Bytef*>(bytes.data());
            SCOPED_TRACE(std::to_string(length) + (high ? " of 0xFF" : " random"));
            EXPECT_EQ(Crc32(bytes), crc32(0, data, static_cast<uInt>(length)));
            EXPECT_EQ(Adler32(bytes), adler32(1, data, static_cast<uInt>(length)));
            // In two pieces, as the encoder sums row by row.
            const size_t half = length / 3;
            EXPECT_EQ(Adler32(bytes.substr(half), Adler32(bytes.substr(0, half))), Adler32(bytes));
            EXPECT_EQ(Crc32(bytes.substr(half), Crc32(bytes.substr(0, half))), Crc32(bytes));
        }
    }
}

TEST(Png, PicturesReadBackAsTheyWere) {
    std::mt19937 random(11);
    std::vector<uint32_t> noise(200 * 150);
    for (uint32_t& p : noise) p = random();
    std::vector<uint32_t> flat(700 * 300, 0x00336699);
    std::vector<uint32_t> window = flat;  // a desktop: a window with a frame and some text on it
    for (int y = 40; y < 260; ++y) {
        for (int x = 100; x < 600; ++x) window[y * 700 + x] = y < 70 ? 0x00E0E0E0 : (x * y) % 17 ? 0x00FFFFFF : 0;
    }
    // Runs of every length about the longest match and the shortest, after a literal of another value each.
    std::vector<uint8_t> runs;
    for (const int n : {1, 2, 3, 4, 5, 257, 258, 259, 260, 515, 516, 517, 1000}) {
        runs.push_back(static_cast<uint8_t>(n));
        runs.insert(runs.end(), n, static_cast<uint8_t>(200 + n % 50));
    }
    const std::vector<uint32_t> inRuns = PixelsOfBytes(runs);
    struct Case {
        const char* what;
        int width, height;
        std::vector<uint32_t> pixels;
        size_t atMost;  // bytes of the file; rows of pixels that do not repeat cost as many bytes and an eighth more
    } cases[] = {
        {"one pixel", 1, 1, {0x00FF8001}, 100},
        {"two rows", 3, 2, {0x00010203, 0x00FFFFFF, 0x00808080, 0x00010203, 0x00000000, 0x00FEFDFC}, 100},
        {"flat", 700, 300, flat, 700 * 300 * 3 / 100},
        {"a window", 700, 300, window, 700 * 300 * 3 / 10},
        {"noise", 200, 150, noise, (1 + 200 * 3) * 150 * 9 / 8 + 100},
        {"runs", static_cast<int>(inRuns.size()), 1, inRuns, inRuns.size() * 3},
        {"runs down a column", 1, static_cast<int>(inRuns.size()), inRuns, inRuns.size() * 4 * 9 / 8 + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string png = EncodePng(c.width, c.height, c.pixels);
        const Decoded back = Decode(png);
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        std::vector<uint32_t> expected = c.pixels;
        for (uint32_t& p : expected) p &= 0x00FFFFFF;
        EXPECT_TRUE(back.pixels == expected);
        EXPECT_LE(png.size(), c.atMost);
    }
}

TEST(Png, SizesThatDoNotFitThePixelsMakeNoFile) {
    const std::vector<uint32_t> four(4, 0);
    EXPECT_EQ(EncodePng(0, 4, four), "");
    EXPECT_EQ(EncodePng(4, 0, four), "");
    EXPECT_EQ(EncodePng(-2, -2, four), "");
    EXPECT_EQ(EncodePng(3, 1, four), "");
    EXPECT_EQ(EncodePng(2, 3, four), "");
    EXPECT_NE(EncodePng(2, 2, four), "");
}

}  // namespace
}  // namespace plemora
