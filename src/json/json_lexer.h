// The bytes of JSON text as the document's scans take them: spaces, texts, numbers and where a value ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace plemora::json {

// Drafts nest a dozen levels deep. Anything much deeper is not a draft, and writing it back (which recurses
// once per level) could run a worker thread out of stack.
constexpr size_t kMaxNesting = 256;

// Zeros after a text read for a rewrite: its scans read 16 bytes at a time, and a zero ends any text or number.
constexpr size_t kPadding = 64;

// True when no array or object in the text is nested deeper than `limit`. Brackets inside strings do not count.
bool NestingWithin(std::string_view json, size_t limit);

// What GetInt64 reads of a real number.
inline int64_t Truncated(double d) { return d > -9.2e18 && d < 9.2e18 ? static_cast<int64_t>(d) : 0; }

inline bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// An integer's decimal digits, as the document's own save writes them.
std::string JsonNumber(int64_t value);

// A real number as the document's own save writes it (1.0, 1.05).
std::string JsonReal(double value);

// Escaped as the document's own save escapes it.
std::string JsonText(std::string_view text);

// One value of a text read for a rewrite, read again when asked for: a text, or a number as GetInt64 reads it.
struct Scalar {
    std::string text;
    int64_t number = 0;
    double real = 0;  // any number, as read
    bool whole = false;  // written back as JsonNumber writes it
    bool parsed = false;
};
// By RapidJSON's reader, the value that starts at p; `iterative` as a read of a value within the document.
Scalar ReadScalar(const char* p, bool iterative);

// The elements of the array a text starts with.
int CountElements(const char* p);

inline bool Hex4(const char* p, unsigned& code) {
    code = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        const char lower = static_cast<char>(c | 0x20);
        const int digit = (c >= '0' && c <= '9') ? c - '0' : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
        if (digit < 0) return false;
        code = code * 16 + static_cast<unsigned>(digit);
    }
    return true;
}

// The closing quote of a text whose first byte is at p, or nullptr where RapidJSON refuses the text; `escaped`
// is set when it holds an escape.
[[gnu::always_inline]] inline const char* TextEnd(const char* p, bool* escaped = nullptr) {
    for (;;) {
#ifdef __SSE2__
        // 16 bytes at a time up to a quote, a backslash or a control character (the end's zeros among them).
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, _mm_set1_epi8(0x1F)), chunk);
        const __m128i marks =
            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\')));
        const int found = _mm_movemask_epi8(_mm_or_si128(marks, control));
        if (found == 0) {
            p += 16;
            continue;
        }
        p += __builtin_ctz(static_cast<unsigned>(found));
#else
        while (*p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) ++p;
#endif
        if (*p == '"') return p;
        if (*p != '\\') return nullptr;
        if (escaped) *escaped = true;
        const char e = p[1];
        if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
            p += 2;
            continue;
        }
        unsigned code = 0;
        if (e != 'u' || !Hex4(p + 2, code)) return nullptr;
        p += 6;
        // A high surrogate must be followed by a low one.
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (p[0] != '\\' || p[1] != 'u' || !Hex4(p + 2, code) || code < 0xDC00 || code > 0xDFFF) return nullptr;
            p += 6;
        }
    }
}

// Where the value that starts at p ends: a leaf keeps only its start.
const char* ValueEnd(const char* p);

}  // namespace plemora::json
