#include "json/json_scanner.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json_lexer.h"

namespace plemora::json {
namespace {

// Checks a text as RapidJSON's parser does when LoadFile reads it (the same grammar and the same refusals: at most
// 256 levels, escapes and surrogate pairs as it takes them, no control characters in texts, numbers within a
// double's range) and records on the way where each value within reach lies, its kind and its number. Three to
// four times faster than the parser: texts are scanned 16 bytes at a time and nothing is copied or converted.
class Scanner {
public:
    explicit Scanner(SplicedJson& into) : into_(into), text_(into.Text()) {}

    // From `start`, after any byte-order mark; false where LoadFile refuses the text. Only an object is taken.
    bool Scan(uint32_t start) {
        const char* p = Space(text_ + start);
        if (*p != '{') return false;
        frames_.reserve(32);
        for (;;) {
            // A value starts at p.
            const Slot slot = Target();
            const char c = *p;
            if (c == '{' || c == '[') {
                if (frames_.size() >= kMaxNesting) return false;
                const Kind kind = c == '{' ? Kind::Object : Kind::Array;
                if (slot.node != kNone) {
                    slot.fields[kBegin] = Offset(p) + 1;
                    slot.fields[kKindAndEdit] = static_cast<uint32_t>(kind);
                }
                frames_.push_back({slot, kNone, kind == Kind::Array});
                p = Space(p + 1);
                if (*p == (c == '{' ? '}' : ']')) {
                    p = Close(p);
                } else if (c == '[') {
                    continue;
                } else if (!(p = Key(p))) {
                    return false;
                } else {
                    continue;
                }
            } else if (!(p = Scalar(slot, p))) {
                return false;
            }
            // After a value: the next one, or the end of containers.
            for (;;) {
                if (frames_.empty()) return true;  // what follows the object is not read
                p = Space(p);
                const bool array = frames_.back().array;
                if (*p == ',') {
                    p = Space(p + 1);
                    if (!array && !(p = Key(p))) return false;
                    break;
                }
                if (*p != (array ? ']' : '}')) return false;
                p = Close(p);
            }
        }
    }

private:
    // A value's node (kNone out of reach), its fields, and the record its members are in.
    struct Slot {
        uint32_t node;
        uint32_t* fields;
        uint32_t* record;
    };
    struct Frame {
        Slot slot;
        uint32_t pending;  // the member within reach whose value comes next
        bool array;
    };

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    [[gnu::always_inline]] static const char* Space(const char* p) {
        while (IsSpace(*p)) ++p;
        return p;
    }
    uint32_t Offset(const char* p) const { return static_cast<uint32_t>(p - text_); }

    // The slot of the value that starts now.
    Slot Target() {
        const auto& nodes = into_.reach->nodes;
        if (frames_.empty()) {
            uint32_t* record = into_.records[0][0];
            return {0, record + nodes[0].field, record};
        }
        Frame& top = frames_.back();
        if (top.slot.node == kNone) return {kNone, nullptr, nullptr};
        if (!top.array) {
            const uint32_t node = std::exchange(top.pending, kNone);
            if (node == kNone) return {kNone, nullptr, nullptr};
            return {node, top.slot.record + nodes[node].field, top.slot.record};
        }
        const uint32_t node = nodes[top.slot.node].element;
        if (node == kNone) return {kNone, nullptr, nullptr};
        // An element: a record of its own, counted in its array's.
        Records& group = into_.records[nodes[node].group];
        const uint32_t number = group.Add();
        if (top.slot.fields[kCount]++ == 0) top.slot.fields[kFirst] = number;
        uint32_t* record = group[number];
        return {node, record + nodes[node].field, record};
    }

    // p at a closing bracket: its container ends after it.
    const char* Close(const char* p) {
        const Slot& slot = frames_.back().slot;
        if (slot.node != kNone && !into_.reach->nodes[slot.node].Leaf()) slot.fields[kEnd] = Offset(p) + 1;
        frames_.pop_back();
        return p + 1;
    }

    // A member's name and colon, p at its quote; the first byte of its value after, or nullptr.
    [[gnu::always_inline]] const char* Key(const char* p) {
        if (*p != '"') return nullptr;
        bool escaped = false;
        const char* end = TextEnd(p + 1, &escaped);
        if (!end) return nullptr;
        Frame& top = frames_.back();
        const auto& reach = *into_.reach;
        const size_t length = static_cast<size_t>(end - p - 1);
        // Most names are of no member within reach, and of none of their lengths.
        top.pending = kNone;
        if (top.slot.node != kNone && (escaped || (reach.nodes[top.slot.node].lengths & reach.LengthBit(length)))) {
            std::string decoded;
            if (escaped) decoded = ReadScalar(p, false).text;
            const uint32_t member =
                reach.Member(top.slot.node, escaped ? std::string_view(decoded) : std::string_view(p + 1, length));
            // Only a name's first member is the one a path finds.
            if (member != kNone && top.slot.record[reach.nodes[member].field + kBegin] == 0) top.pending = member;
        }
        p = Space(end + 1);
        return *p == ':' ? Space(p + 1) : nullptr;
    }

    // A value that is no container; the byte after it, or nullptr.
    [[gnu::always_inline]] const char* Scalar(const Slot& slot, const char* p) {
        const char* end = nullptr;
        Kind kind = Kind::Literal;
        int64_t number = 0;
        switch (*p) {
            case '"':
                end = TextEnd(p + 1);
                if (end) ++end;
                kind = Kind::Text;
                break;
            case 't':
                end = std::memcmp(p, "true", 4) == 0 ? p + 4 : nullptr;
                break;
            case 'f':
                end = std::memcmp(p, "false", 5) == 0 ? p + 5 : nullptr;
                break;
            case 'n':
                end = std::memcmp(p, "null", 4) == 0 ? p + 4 : nullptr;
                break;
            default:
                end = Number(slot.node != kNone, p, kind, number);
        }
        if (end && slot.node != kNone) {
            slot.fields[kBegin] = Offset(p) + 1;
            slot.fields[kKindAndEdit] = static_cast<uint32_t>(kind);
            if (into_.reach->nodes[slot.node].Leaf()) SetNumber(slot.fields, number);
        }
        return end;
    }

    // A number's grammar. RapidJSON refuses some numbers beyond it, those too large for a double: one with an
    // exponent, or a whole part of hundreds of digits, is left to it to decide; and so is the value of one within
    // reach that is not a short whole number.
    const char* Number(bool within, const char* p, Kind& kind, int64_t& number) const {
        const char* q = p + (*p == '-');
        if (*q == '0') {
            ++q;
        } else if (*q >= '1' && *q <= '9') {
            while (IsDigit(*q)) ++q;
        } else {
            return nullptr;
        }
        const bool longWhole = q - p > 300;
        bool fraction = false, exponent = false;
        if (*q == '.') {
            fraction = true;
            if (!IsDigit(*++q)) return nullptr;
            while (IsDigit(*q)) ++q;
        }
        if (*q == 'e' || *q == 'E') {
            exponent = true;
            q += q[1] == '+' || q[1] == '-' ? 2 : 1;
            if (!IsDigit(*q)) return nullptr;
            while (IsDigit(*q)) ++q;
        }
        if (!fraction && !exponent && q - p <= 18) {
            if (within) std::from_chars(p, q, number);
            // "-0" reads as 0 but is not how 0 is written.
            kind = number == 0 && *p == '-' ? Kind::OtherNumber : Kind::WholeNumber;
            return q;
        }
        if (!within && !exponent && !longWhole) return q;
        const json::Scalar read = ReadScalar(p, false);
        if (!read.parsed) return nullptr;
        number = read.number;
        kind = read.whole ? Kind::WholeNumber : Kind::OtherNumber;
        return q;
    }

    SplicedJson& into_;
    const char* text_;
    std::vector<Frame> frames_;
};

}  // namespace

std::unique_ptr<SplicedJson> ScanWithin(LargeBuffer bytes, size_t size, std::shared_ptr<const JsonReach::Tree> reach) {
    auto spliced = std::make_unique<SplicedJson>();
    spliced->reach = std::move(reach);
    spliced->bytes = std::move(bytes);
    spliced->size = size;
    for (const uint32_t width : spliced->reach->widths) spliced->records.emplace_back(width, spliced->arena);
    spliced->records[0].Add();
    const char* text = spliced->Text();
    // LoadFile skips a byte-order mark, and RapidJSON's input then skips its bytes once more, each on its own.
    uint32_t start = std::string_view(text, size).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (const unsigned char mark : {0xEF, 0xBB, 0xBF}) start += static_cast<unsigned char>(text[start]) == mark;
    const bool read = Scanner(*spliced).Scan(start);
    const uint32_t* root = spliced->Fields({});
    // What follows the object is not read, but LoadFile refuses it too when nested too deep.
    if (!read || KindIn(root) != Kind::Object ||
        !NestingWithin(std::string_view(text + root[kEnd], size - root[kEnd]), kMaxNesting)) {
        return nullptr;
    }
    spliced->rootBegin = root[kBegin] - 1;
    spliced->rootEnd = root[kEnd];
    return spliced;
}

}  // namespace plemora::json
