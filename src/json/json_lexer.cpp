/*
 * Reads single values out of a longer JSON text, and turns numbers and texts into JSON bytes.
 * ReadScalar and CountElements run RapidJSON's reader from a pointer, with small handlers that
 * gather its events into a result; ValueEnd only walks the bytes to where a value stops. These
 * three take no length, so the text must end in a zero, and ValueEnd needs a value already known
 * to be well formed.
 */
#include "json/json_lexer.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cstring>
#include <utility>

namespace plemora::json {
namespace {

struct ScalarReader : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ScalarReader> {
    Scalar read;
    bool Default() { return true; }
    bool Int(int i) { return Number(i, true, i); }
    bool Uint(unsigned u) { return Number(u, true, u); }
    bool Int64(int64_t i) { return Number(i, true, static_cast<double>(i)); }
    bool Uint64(uint64_t u) {
        // Above INT64_MAX the cast wraps, so 9223372036854775808 leaves a negative number; whole
        // is false then, and real holds the magnitude.
        return Number(static_cast<int64_t>(u), u <= static_cast<uint64_t>(INT64_MAX), static_cast<double>(u));
    }
    // 1.0 arrives here and gives number 1, but whole stays false because JsonNumber would write it
    // as 1.
    bool Double(double d) { return Number(Truncated(d), false, d); }
    bool Number(int64_t n, bool isWhole, double real) {
        read.number = n;
        read.real = real;
        read.whole = isWhole;
        return true;
    }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        read.text.assign(s, length);
        return true;
    }
};

struct ElementCounter : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ElementCounter> {
    int depth = 0, count = 0;
    bool Default() {
        if (depth == 1) ++count;
        return true;
    }
    bool StartObject() { return Open(); }
    bool StartArray() { return Open(); }
    bool EndObject(rapidjson::SizeType) { return --depth, true; }
    bool EndArray(rapidjson::SizeType) { return --depth, true; }
    bool Open() {
        // Counted before the depth grows, so a nested container is one element of its parent:
        // [1,[2,3],{}] gives 3.
        Default();
        return ++depth, true;
    }
};

// Without the stop flag, the rest of the document after the value would be a parse error.
constexpr unsigned kValueFlags = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseStopWhenDoneFlag;

}  // namespace

bool NestingWithin(std::string_view json, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                // An escaped quote must not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::string JsonNumber(int64_t value) {
    // INT64_MIN takes 20 characters, so to_chars cannot run out of room.
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string JsonReal(double value) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    writer.Double(value);
    return std::string(out.GetString(), out.GetSize());
}

std::string JsonText(std::string_view text) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    // An empty view may carry a null pointer, which RapidJSON's Writer asserts against.
    writer.String(text.empty() ? "" : text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return std::string(out.GetString(), out.GetSize());
}

Scalar ReadScalar(const char* p, bool iterative) {
    ScalarReader reader;
    rapidjson::StringStream in(p);
    rapidjson::Reader parser;
    if (iterative) {
        parser.Parse<kValueFlags | rapidjson::kParseIterativeFlag>(in, reader);
    } else {
        parser.Parse<kValueFlags>(in, reader);
    }
    reader.read.parsed = !parser.HasParseError();
    return std::move(reader.read);
}

int CountElements(const char* p) {
    ElementCounter counter;
    rapidjson::StringStream in(p);
    rapidjson::Reader reader;
    reader.Parse<kValueFlags | rapidjson::kParseIterativeFlag>(in, counter);
    return counter.count;
}

const char* ValueEnd(const char* p) {
    switch (*p) {
        case '"':
            return TextEnd(p + 1) + 1;
        case 't':
        case 'n':
            return p + 4;
        case 'f':
            return p + 5;
        case '{':
        case '[': {
            size_t depth = 0;
            do {
                if (*p == '"') {
                    // Stops on the closing quote, which the ++p below then passes, so brackets
                    // inside a text do not change the depth.
                    p = TextEnd(p + 1);
                } else if (*p == '{' || *p == '[') {
                    ++depth;
                } else if (*p == '}' || *p == ']') {
                    --depth;
                }
                ++p;
            } while (depth > 0);
            return p;
        }
        // strchr also finds the terminating zero, so the test for it has to come first.
        default:
            while (*p != '\0' && std::strchr("0123456789+-.eE", *p)) ++p;
            return p;
    }
}

}  // namespace plemora::json
