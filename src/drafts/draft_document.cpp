#include "drafts/draft_document.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <deque>
#include <fstream>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "common/atomic_file.h"
#include "common/paths.h"
#include "drafts/large_blocks.h"

namespace plemora {
namespace {

using Pool = rapidjson::MemoryPoolAllocator<LargeBlockAllocator>;
using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, Pool, rapidjson::CrtAllocator>;
using Value = Document::ValueType;

struct Step {
    std::string_view member;  // empty for an array step
    size_t index = 0;         // 0-based, array steps only
    bool isIndex = false;
};

// Paths are short; a fixed array keeps the many lookups of an analysis free of allocations, and it is left
// unset until a step is pushed.
class Steps {
public:
    Steps() {}
    void push_back(const Step& step) {
        if (count_ < kMax) {
            steps_[count_++] = step;
        } else {
            overflow_ = true;
        }
    }
    bool empty() const { return count_ == 0 || overflow_; }
    size_t size() const { return count_; }
    const Step& operator[](size_t i) const { return steps_[i]; }
    const Step& back() const { return steps_[count_ - 1]; }

private:
    static constexpr size_t kMax = 16;
    union {
        Step steps_[kMax];
    };
    size_t count_ = 0;
    bool overflow_ = false;
};

// Where a member's name ends: at the next '.' or '[' (npos at the end). A plain loop: a rewrite parses thousands
// of paths, and find_first_of looks up each character in the set by a call.
size_t NameEnd(std::string_view rest) {
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '.' || rest[i] == '[') return i;
    }
    return std::string_view::npos;
}

// "//a.b[2].c" -> a, b, [1], c. An ill-formed path gives no steps.
Steps ParsePath(std::string_view path) {
    Steps steps;
    if (!path.starts_with("//")) {
        steps.push_back({path});
        return steps;
    }
    std::string_view rest = path.substr(2);
    while (!rest.empty()) {
        const size_t end = NameEnd(rest);
        if (end != 0) steps.push_back({rest.substr(0, end)});
        if (end == std::string_view::npos) break;
        if (rest[end] == '.') {
            rest.remove_prefix(end + 1);
            continue;
        }
        const size_t close = rest.find(']', end);
        if (close == std::string_view::npos) return {};
        size_t n = 0;
        for (char c : rest.substr(end + 1, close - end - 1)) {
            if (c < '0' || c > '9' || n > (SIZE_MAX - 9) / 10) return {};
            n = n * 10 + static_cast<size_t>(c - '0');
        }
        if (n == 0) return {};  // counted from 1: there is no element 0
        steps.push_back({{}, n - 1, true});
        rest.remove_prefix(close + 1);
        if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    }
    return steps;
}

Value* Child(Value* at, const Step& step) {
    if (!at) return nullptr;
    if (step.isIndex) {
        if (!at->IsArray() || step.index >= at->Size()) return nullptr;
        return &(*at)[static_cast<rapidjson::SizeType>(step.index)];
    }
    if (!at->IsObject()) return nullptr;
    // An empty name may come without storage, which RapidJSON does not take.
    const char* name = step.member.empty() ? "" : step.member.data();
    const auto found = at->FindMember(Value(rapidjson::StringRef(name, step.member.size())));
    return found == at->MemberEnd() ? nullptr : &found->value;
}

// Drafts nest a dozen levels deep. Anything much deeper is not a draft, and writing it back (which recurses
// once per level) could run a worker thread out of stack.
constexpr size_t kMaxNesting = 256;

// True when no array or object in the text is nested deeper than `limit`. Brackets inside strings do not count.
bool NestingWithin(std::string_view json, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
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

// What GetInt64 reads of a real number.
int64_t Truncated(double d) { return d > -9.2e18 && d < 9.2e18 ? static_cast<int64_t>(d) : 0; }

constexpr uint32_t kNone = UINT32_MAX;

// Zeros after a text read for a rewrite: its scans read 16 bytes at a time, and a zero ends any text or number.
constexpr size_t kPadding = 64;

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// An integer's decimal digits, as the document's own save writes them.
std::string JsonNumber(int64_t value) {
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Escaped as the document's own save escapes it.
std::string JsonText(std::string_view text) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    writer.String(text.empty() ? "" : text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return std::string(out.GetString(), out.GetSize());
}

// One value of a text read for a rewrite, read again when asked for: a text, or a number as GetInt64 reads it.
struct ScalarReader : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ScalarReader> {
    std::string text;
    int64_t number = 0;
    bool whole = false;  // written back as JsonNumber writes it
    bool parsed = false;
    bool Default() { return true; }
    bool Int(int i) { return Number(i, true); }
    bool Uint(unsigned u) { return Number(u, true); }
    bool Int64(int64_t i) { return Number(i, true); }
    bool Uint64(uint64_t u) { return Number(static_cast<int64_t>(u), u <= static_cast<uint64_t>(INT64_MAX)); }
    bool Double(double d) { return Number(Truncated(d), false); }
    bool Number(int64_t n, bool isWhole) {
        number = n;
        whole = isWhole;
        return true;
    }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        text.assign(s, length);
        return true;
    }
};

// The elements of the array a text starts with.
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
        Default();
        return ++depth, true;
    }
};

bool Hex4(const char* p, unsigned& code) {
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
        default:
            while (*p != '\0' && std::strchr("0123456789+-.eE", *p)) ++p;
            return p;
    }
}

// Zeroed memory for records, in blocks of a large page: the first touch of a page costs a fault, and on small
// pages the faults would cost more than the scan that fills them.
class Arena {
public:
    uint32_t* Take(size_t words) {
        const size_t bytes = words * sizeof(uint32_t);
        if (bytes > size_ - used_) {
            size_ = std::max(bytes, kBlock);
            blocks_.push_back(MakeLargeBuffer(size_));
            std::memset(blocks_.back().get(), 0, size_);
            used_ = 0;
        }
        used_ += bytes;
        return reinterpret_cast<uint32_t*>(blocks_.back().get() + used_ - bytes);
    }

private:
    static constexpr size_t kBlock = 2u << 20;
    std::vector<LargeBuffer> blocks_;
    size_t size_ = 0, used_ = 0;
};

// Records of fixed width in chunks of up to 64 KB that never move once made: growing copies nothing.
class Records {
public:
    Records(uint32_t width, Arena& arena) : width_(width), arena_(&arena) {
        while (shift_ < 16 && (size_t{2} << shift_) * width_ * sizeof(uint32_t) <= (64u << 10)) ++shift_;
    }
    uint32_t Add() {
        if ((count_ & Mask()) == 0) chunks_.push_back(arena_->Take((size_t{1} << shift_) * width_));
        return count_++;
    }
    uint32_t* operator[](uint32_t record) const { return chunks_[record >> shift_] + (record & Mask()) * width_; }

private:
    uint32_t Mask() const { return (1u << shift_) - 1; }
    uint32_t width_;
    uint32_t shift_ = 0;  // records per chunk: 2^shift_
    uint32_t count_ = 0;
    Arena* arena_;
    std::vector<uint32_t*> chunks_;
};

}  // namespace

// What a record holds of a value within reach, at its node's `field`: its first byte + 1 (0: there is none) and
// its kind, with the number of the edit that wrote it above the kind's byte. Then, for a leaf, the number GetInt64
// reads; for any other node the byte after it and, for a node with elements, the first element's record and the
// element count.
namespace {
enum Field : uint32_t { kBegin, kKindAndEdit, kEnd, kFirst, kCount, kNumberLow = 2, kNumberHigh = 3 };
// A whole number is written as JsonNumber writes it; the other numbers are not.
enum class Kind : uint32_t { Missing, Object, Array, Text, WholeNumber, OtherNumber, Literal };
constexpr uint32_t kKindBits = 8;
}  // namespace

// The reach as a tree; each node records its value in a record of its group. An element starts a group of its
// own: one record per element, those of one array one after the other.
struct DraftReach::Tree {
    struct Node {
        std::string name;
        std::vector<uint32_t> members;
        uint64_t lengths = 0;  // of the members' names, a bit each (LengthBit)
        uint32_t element = kNone;
        uint32_t group = 0, field = 0;
        bool Leaf() const { return members.empty() && element == kNone; }
    };
    static uint64_t LengthBit(size_t length) { return uint64_t{1} << std::min<size_t>(length, 63); }
    std::vector<Node> nodes{1};
    std::vector<uint32_t> widths;  // of a record, by group

    uint32_t Member(uint32_t node, std::string_view name) const {
        for (const uint32_t m : nodes[node].members) {
            if (nodes[m].name == name) return m;
        }
        return kNone;
    }
    uint32_t AddMember(uint32_t node, std::string_view name) {
        if (const uint32_t m = Member(node, name); m != kNone) return m;
        nodes.push_back({std::string(name)});
        nodes[node].members.push_back(static_cast<uint32_t>(nodes.size() - 1));
        nodes[node].lengths |= LengthBit(name.size());
        return static_cast<uint32_t>(nodes.size() - 1);
    }
    uint32_t AddElement(uint32_t node) {
        if (nodes[node].element == kNone) {
            nodes.push_back({});
            nodes[node].element = static_cast<uint32_t>(nodes.size() - 1);
        }
        return nodes[node].element;
    }
    void Lay(uint32_t node, uint32_t group) {
        nodes[node].group = group;
        nodes[node].field = widths[group];
        widths[group] += nodes[node].element != kNone ? 5 : nodes[node].Leaf() ? 4 : 3;
        for (size_t i = 0; i < nodes[node].members.size(); ++i) Lay(nodes[node].members[i], group);
        if (nodes[node].element != kNone) {
            widths.push_back(0);
            Lay(nodes[node].element, static_cast<uint32_t>(widths.size() - 1));
        }
    }
};

DraftReach::DraftReach(std::initializer_list<std::string_view> patterns) {
    auto tree = std::make_shared<Tree>();
    for (const std::string_view pattern : patterns) {
        uint32_t at = 0;
        if (!pattern.starts_with("//")) {
            tree->AddMember(at, pattern);
            continue;
        }
        std::string_view rest = pattern.substr(2);
        while (!rest.empty()) {
            if (rest.starts_with("[*]")) {
                at = tree->AddElement(at);
                rest.remove_prefix(3);
            } else {
                const size_t end = std::min(NameEnd(rest), rest.size());
                at = tree->AddMember(at, rest.substr(0, end));
                rest.remove_prefix(end);
            }
            if (rest.starts_with('.')) rest.remove_prefix(1);
        }
    }
    tree->widths.push_back(0);
    tree->Lay(0, 0);
    tree_ = std::move(tree);
}

DraftReach::~DraftReach() = default;

// A text read for a rewrite: its bytes, where the values within reach lie, and what was written since.
struct DraftDocument::Spliced {
    using Tree = DraftReach::Tree;
    struct Place {
        uint32_t node = 0, record = 0;
    };
    enum class Walk { Found, Missing, Outside };
    // A written value: `bytes` go in place of the text's [at, end), which is empty for an added member.
    struct Edit {
        uint32_t at, end;
        uint32_t prefix;  // of an added member: its separator and name
        std::string bytes;
    };

    std::shared_ptr<const Tree> reach;
    LargeBuffer bytes;
    size_t size = 0;
    uint32_t rootBegin = 0, rootEnd = 0;
    Arena arena;
    std::vector<Records> records;  // by group
    std::deque<Edit> edits;        // growing moves none: a rewrite may write a value of every segment
    std::unordered_map<uint32_t, std::string> texts;  // written texts, by edit
    class Scanner;

    const char* Text() const { return bytes.get(); }
    const Tree::Node& NodeOf(Place p) const { return reach->nodes[p.node]; }
    uint32_t* Fields(Place p) const { return records[NodeOf(p).group][p.record] + NodeOf(p).field; }
    static Kind KindIn(const uint32_t* fields) { return static_cast<Kind>(fields[kKindAndEdit] & 0xFF); }
    static int64_t NumberIn(const uint32_t* fields) {
        return static_cast<int64_t>(uint64_t{fields[kNumberHigh]} << 32 | fields[kNumberLow]);
    }
    static void SetNumber(uint32_t* fields, int64_t number) {
        fields[kNumberLow] = static_cast<uint32_t>(static_cast<uint64_t>(number));
        fields[kNumberHigh] = static_cast<uint32_t>(static_cast<uint64_t>(number) >> 32);
    }

    // The step from `at`, as Child takes it in the whole document.
    Walk Child(Place at, const Step& step, Place& child) const {
        const Tree::Node& node = NodeOf(at);
        const uint32_t* fields = Fields(at);
        if (step.isIndex) {
            if (node.element == kNone) return Walk::Outside;
            if (KindIn(fields) != Kind::Array || step.index >= fields[kCount]) return Walk::Missing;
            child = {node.element, fields[kFirst] + static_cast<uint32_t>(step.index)};
            return Walk::Found;
        }
        const uint32_t member = reach->Member(at.node, step.member);
        if (member == kNone) return Walk::Outside;
        if (KindIn(fields) != Kind::Object) return Walk::Missing;
        child = {member, at.record};
        return KindIn(Fields(child)) == Kind::Missing ? Walk::Missing : Walk::Found;
    }

    // Steps [0, count) from the top-level object.
    Walk Descend(const Steps& steps, size_t count, Place& place) const {
        place = {};
        if (steps[0].isIndex) return Walk::Missing;
        for (size_t i = 0; i < count; ++i) {
            if (const Walk walk = Child(place, steps[i], place); walk != Walk::Found) return walk;
        }
        return Walk::Found;
    }

    // The places of the last paths found: a rewrite reads and writes a segment's values one after another. A value
    // once found stays where it is.
    struct Recent {
        std::string path;
        Place place;
    };
    mutable std::array<Recent, 2> recent;
    mutable size_t nextRecent = 0;
    bool Recalled(std::string_view path, Place& place) const {
        for (const Recent& r : recent) {
            if (r.path == path && !path.empty()) {
                place = r.place;
                return true;
            }
        }
        return false;
    }
    void Remember(std::string_view path, Place place) const {
        recent[nextRecent] = {std::string(path), place};
        nextRecent ^= 1;
    }

    Walk Find(std::string_view path, Place& place) const {
        if (Recalled(path, place)) return Walk::Found;
        const Steps steps = ParsePath(path);
        const Walk walk = steps.empty() ? Walk::Missing : Descend(steps, steps.size(), place);
        if (walk == Walk::Found) Remember(path, place);
        return walk;
    }

    std::string TextAt(Place p) const {
        const uint32_t* fields = Fields(p);
        if (KindIn(fields) != Kind::Text) return {};
        if (const uint32_t edit = fields[kKindAndEdit] >> kKindBits) return texts.at(edit);
        // Without escapes a text is its bytes.
        const char* begin = Text() + fields[kBegin];
        const char* end = TextEnd(begin);
        if (!std::memchr(begin, '\\', static_cast<size_t>(end - begin))) return std::string(begin, end);
        ScalarReader reader;
        Parse(p, reader);
        return reader.text;
    }
    int64_t NumberAt(Place p) const {
        const uint32_t* fields = Fields(p);
        const Kind kind = KindIn(fields);
        if (kind != Kind::WholeNumber && kind != Kind::OtherNumber) return 0;
        if (NodeOf(p).Leaf()) return NumberIn(fields);
        ScalarReader reader;  // only leaves keep their number
        Parse(p, reader);
        return reader.number;
    }
    int CountAt(Place p) const {
        const uint32_t* fields = Fields(p);
        if (KindIn(fields) != Kind::Array) return 0;
        if (NodeOf(p).element != kNone) return static_cast<int>(fields[kCount]);
        ElementCounter counter;
        Parse(p, counter);
        return counter.count;
    }
    template <typename Handler>
    void Parse(Place p, Handler& handler) const {
        rapidjson::StringStream in(Text() + Fields(p)[kBegin] - 1);
        rapidjson::Reader reader;
        reader.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseStopWhenDoneFlag |
                     rapidjson::kParseIterativeFlag>(in, handler);
    }

    // Whether the object whose '}' is at `close` has members, added ones among them.
    bool HasMembers(uint32_t close) const {
        for (const Edit& edit : edits) {
            if (edit.at == close && edit.end == close) return true;
        }
        uint32_t at = close;
        while (IsSpace(Text()[at - 1])) --at;
        return Text()[at - 1] != '{';
    }

    // The write of SetText and SetInt64 within reach: false, with nothing changed, when the path leaves the reach
    // or the value holds others within reach.
    bool Write(std::string_view path, Kind kind, std::string_view text, int64_t number) {
        Place parent, place;
        Walk last = Recalled(path, place) ? Walk::Found : Walk::Missing;
        Steps steps;
        if (last != Walk::Found) {
            steps = ParsePath(path);
            if (steps.empty() || steps[0].isIndex) return true;  // the whole document changes nothing either
            const Walk above = Descend(steps, steps.size() - 1, parent);
            if (above != Walk::Found) return above == Walk::Missing;
            last = Child(parent, steps.back(), place);
            if (last == Walk::Outside) return false;
            // Only a missing member of an object is added.
            if (last == Walk::Missing && (steps.back().isIndex || KindIn(Fields(parent)) != Kind::Object)) return true;
            if (last == Walk::Found) Remember(path, place);
        }
        if (!NodeOf(place).Leaf() || edits.size() >= (1u << (32 - kKindBits)) - 1) return false;
        uint32_t* fields = Fields(place);
        const uint32_t edited = fields[kKindAndEdit] >> kKindBits;
        // A whole number written over the same one: the same bytes.
        if (edited == 0 && kind == Kind::WholeNumber && KindIn(fields) == kind && NumberIn(fields) == number) {
            return true;
        }
        const std::string bytes = kind == Kind::Text ? JsonText(text) : JsonNumber(number);
        if (edited != 0) {
            Edit& edit = edits[edited - 1];
            edit.bytes.resize(edit.prefix);
            edit.bytes += bytes;
        } else if (last == Walk::Found) {
            const uint32_t begin = fields[kBegin] - 1;
            edits.push_back({begin, static_cast<uint32_t>(ValueEnd(Text() + begin) - Text()), 0, bytes});
        } else {
            const uint32_t close = Fields(parent)[kEnd] - 1;
            const std::string member = (HasMembers(close) ? "," : "") + JsonText(steps.back().member) + ":";
            edits.push_back({close, close, static_cast<uint32_t>(member.size()), member + bytes});
        }
        const uint32_t edit = edited != 0 ? edited : static_cast<uint32_t>(edits.size());
        if (kind == Kind::Text) {
            texts[edit] = text;
        } else {
            texts.erase(edit);
        }
        fields[kKindAndEdit] = edit << kKindBits | static_cast<uint32_t>(kind);
        SetNumber(fields, kind == Kind::Text ? 0 : number);
        return true;
    }

    // The text as changed, in pieces: from the top-level object's first byte to its last, as a save writes it.
    template <typename Out>
    void Emit(Out&& out) const {
        std::vector<uint32_t> order(edits.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return edits[a].at < edits[b].at; });
        size_t from = rootBegin;
        for (const uint32_t i : order) {
            const Edit& edit = edits[i];
            out(Text() + from, edit.at - from);
            out(edit.bytes.data(), edit.bytes.size());
            from = edit.end;
        }
        out(Text() + from, rootEnd - from);
    }
};

// Checks a text as RapidJSON's parser does when LoadFile reads it (the same grammar and the same refusals: at most
// 256 levels, escapes and surrogate pairs as it takes them, no control characters in texts, numbers within a
// double's range) and records on the way where each value within reach lies, its kind and its number. Three to
// four times faster than the parser: texts are scanned 16 bytes at a time and nothing is copied or converted.
class DraftDocument::Spliced::Scanner {
public:
    explicit Scanner(Spliced& into) : into_(into), text_(into.Text()) {}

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
            if (escaped) decoded = Decoded(p).text;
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
        const ScalarReader read = Decoded(p);
        if (!read.parsed) return nullptr;
        number = read.number;
        kind = read.whole ? Kind::WholeNumber : Kind::OtherNumber;
        return q;
    }

    ScalarReader Decoded(const char* p) const {
        ScalarReader reader;
        rapidjson::StringStream in(p);
        rapidjson::Reader parser;
        parser.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseStopWhenDoneFlag>(in, reader);
        reader.parsed = !parser.HasParseError();
        return reader;
    }

    Spliced& into_;
    const char* text_;
    std::vector<Frame> frames_;
};

struct DraftDocument::Impl {
    // A big draft's document grows in chunks of a large page (less the pool's own header).
    explicit Impl(size_t expectedSize = 0) : pool(expectedSize > (4u << 20) ? (2u << 20) - 64 : 64 * 1024), doc(&pool) {
        doc.SetObject();
    }
    Pool pool;
    Document doc;
    size_t bufferSize = 0;             // of the file it was read from
    std::unique_ptr<Spliced> spliced;  // set while only the values within a reach were taken
    Value* Top(std::string_view name) { return Child(&doc, {name}); }

    Value* Step0(const Step& step) { return step.isIndex ? nullptr : Top(step.member); }

    Value* Find(std::string_view path) {
        const Steps steps = ParsePath(path);
        if (steps.empty()) return nullptr;
        Value* at = Step0(steps[0]);
        for (size_t i = 1; i < steps.size(); ++i) at = Child(at, steps[i]);
        return at;
    }

    // The value to overwrite; a missing last member of an existing object is added.
    Value* FindForWrite(std::string_view path) {
        const Steps steps = ParsePath(path);
        if (steps.empty()) return nullptr;
        if (steps.size() == 1) {
            if (Value* existing = Step0(steps[0])) return existing;
            return steps[0].isIndex ? nullptr : Add(doc, steps[0].member);
        }
        Value* at = Step0(steps[0]);
        for (size_t i = 1; i + 1 < steps.size(); ++i) at = Child(at, steps[i]);
        if (!at) return nullptr;
        if (Value* existing = Child(at, steps.back())) return existing;
        if (steps.back().isIndex || !at->IsObject()) return nullptr;
        return Add(*at, steps.back().member);
    }

    Value* Add(Value& object, std::string_view name) {
        auto& alloc = doc.GetAllocator();
        Value key(name.empty() ? "" : name.data(), static_cast<rapidjson::SizeType>(name.size()), alloc);
        object.AddMember(key, Value(), alloc);
        return &(object.MemberEnd() - 1)->value;
    }

    // The text copied into a new document, so that the bytes can go at once: a draft then takes its
    // document's memory alone, not that plus the file's. Empty when it is not a JSON object.
    static std::unique_ptr<Impl> Parse(LargeBuffer bytes, size_t size) {
        auto next = std::make_unique<Impl>(size);
        next->bufferSize = size;
        // Editors and Notepad may have put a byte-order mark in front.
        const size_t offset = std::string_view(bytes.get(), size).starts_with("\xEF\xBB\xBF") ? 3 : 0;
        if (!NestingWithin(std::string_view(bytes.get() + offset, size - offset), kMaxNesting)) return nullptr;
        // Iterative: the parser's own depth never depends on the text.
        constexpr unsigned kFlags =
            rapidjson::kParseFullPrecisionFlag | rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag;
        next->doc.Parse<kFlags>(bytes.get() + offset, size - offset);
        bytes.reset();
        if (next->doc.HasParseError() || !next->doc.IsObject()) return nullptr;
        return next;
    }
};

DraftDocument::DraftDocument() : impl_(std::make_unique<Impl>()) {}
DraftDocument::~DraftDocument() = default;
DraftDocument::DraftDocument(DraftDocument&& other) noexcept : impl_(std::make_unique<Impl>()) {
    impl_.swap(other.impl_);
}
DraftDocument& DraftDocument::operator=(DraftDocument&& other) noexcept {
    impl_.swap(other.impl_);
    other.Clear();
    return *this;
}

namespace {

// The whole file, `padding` zeros after it; empty when it cannot be read.
LargeBuffer ReadWhole(std::string_view path, size_t padding, size_t& size) {
    std::ifstream in(ToFsPath(path), std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    size = static_cast<size_t>(in.tellg());
    // Not zero-filled first: the read writes every byte.
    LargeBuffer bytes = MakeLargeBuffer(size + padding);
    in.seekg(0);
    if (!in.read(bytes.get(), static_cast<std::streamsize>(size))) return nullptr;
    std::fill_n(bytes.get() + size, padding, '\0');
    return bytes;
}

}  // namespace

bool DraftDocument::LoadFile(std::string_view path) {
    Clear();  // the old document goes before the new one is read: one draft in memory at a time
    size_t size = 0;
    LargeBuffer bytes = ReadWhole(path, 1, size);
    return bytes && Adopt(std::move(bytes), size);
}

bool DraftDocument::LoadText(std::string_view json) {
    LargeBuffer bytes = MakeLargeBuffer(json.size() + 1);
    std::copy(json.begin(), json.end(), bytes.get());
    bytes[json.size()] = '\0';
    return Adopt(std::move(bytes), json.size());
}

bool DraftDocument::LoadFile(std::string_view path, const DraftReach& reach) {
    Clear();
    size_t size = 0;
    LargeBuffer bytes = ReadWhole(path, kPadding, size);
    return bytes && AdoptWithin(std::move(bytes), size, reach);
}

bool DraftDocument::LoadText(std::string_view json, const DraftReach& reach) {
    LargeBuffer bytes = MakeLargeBuffer(json.size() + kPadding);
    std::copy(json.begin(), json.end(), bytes.get());
    std::fill_n(bytes.get() + json.size(), kPadding, '\0');
    return AdoptWithin(std::move(bytes), json.size(), reach);
}

bool DraftDocument::Adopt(LargeBuffer bytes, size_t size) {
    std::unique_ptr<Impl> next = Impl::Parse(std::move(bytes), size);
    if (!next) {
        Clear();
        return false;
    }
    impl_ = std::move(next);
    return true;
}

// One pass of RapidJSON over the whole text checks it as LoadFile does and records the values within reach.
bool DraftDocument::AdoptWithin(LargeBuffer bytes, size_t size, const DraftReach& reach) {
    // Places are 32-bit offsets; no draft comes near 4 GB.
    if (size >= UINT32_MAX - kPadding) return Adopt(std::move(bytes), size);
    auto spliced = std::make_unique<Spliced>();
    spliced->reach = reach.tree_;
    spliced->bytes = std::move(bytes);
    spliced->size = size;
    for (const uint32_t width : reach.tree_->widths) spliced->records.emplace_back(width, spliced->arena);
    spliced->records[0].Add();
    const char* text = spliced->Text();
    // LoadFile skips a byte-order mark, and RapidJSON's input then skips its bytes once more, each on its own.
    uint32_t start = std::string_view(text, size).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (const unsigned char mark : {0xEF, 0xBB, 0xBF}) start += static_cast<unsigned char>(text[start]) == mark;
    const bool read = Spliced::Scanner(*spliced).Scan(start);
    const uint32_t* root = spliced->Fields({});
    // What follows the object is not read, but LoadFile refuses it too when nested too deep.
    if (!read || Spliced::KindIn(root) != Kind::Object ||
        !NestingWithin(std::string_view(text + root[kEnd], size - root[kEnd]), kMaxNesting)) {
        Clear();
        return false;
    }
    spliced->rootBegin = root[kBegin] - 1;
    spliced->rootEnd = root[kEnd];
    impl_ = std::make_unique<Impl>();
    impl_->spliced = std::move(spliced);
    return true;
}

DraftDocument::Impl& DraftDocument::Whole() const {
    if (!impl_->spliced) return *impl_;
    std::unique_ptr<Spliced> spliced = std::move(impl_->spliced);
    size_t size = 0;
    spliced->Emit([&](const char*, size_t n) { size += n; });
    LargeBuffer text = MakeLargeBuffer(size + 1);
    char* at = text.get();
    spliced->Emit([&](const char* piece, size_t n) { at = std::copy_n(piece, n, at); });
    *at = '\0';
    spliced.reset();  // the file's bytes go before the document is built
    impl_ = Impl::Parse(std::move(text), size);
    if (!impl_) impl_ = std::make_unique<Impl>();
    return *impl_;
}

bool DraftDocument::AppendJson(std::string_view path, std::string_view json) {
    Impl& whole = Whole();
    Value* array = whole.Find(path);
    if (!array || !array->IsArray() || !NestingWithin(json, kMaxNesting)) return false;
    auto& alloc = whole.doc.GetAllocator();
    Document part(&alloc);
    part.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (part.HasParseError()) return false;
    Value copy(part, alloc);
    array->PushBack(copy, alloc);
    return true;
}

namespace {

// RapidJSON's output stream over the atomic file writer.
class FileOutput {
public:
    using Ch = char;
    explicit FileOutput(AtomicFileWriter& writer) : writer_(writer) {}
    void Put(char c) { writer_.Put(c); }
    void Flush() {}

private:
    AtomicFileWriter& writer_;
};

}  // namespace

std::string DraftDocument::Serialize() const {
    const Impl& whole = Whole();
    rapidjson::StringBuffer out;
    out.Reserve(whole.bufferSize + whole.bufferSize / 16 + 4096);
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    whole.doc.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

// Streamed straight into the file: no second copy of a draft of many megabytes in memory.
bool DraftDocument::SaveFile(std::string_view path, std::string* error) const {
    AtomicFileWriter file(path);
    bool done = file.IsOpen();
    if (done) {
        if (const Spliced* spliced = impl_->spliced.get()) {
            spliced->Emit([&](const char* piece, size_t n) { file.Write(piece, n); });
        } else {
            FileOutput output(file);
            rapidjson::Writer<FileOutput> writer(output);
            impl_->doc.Accept(writer);
        }
        done = file.Commit();
    }
    if (!done && error) *error = file.ErrorText();
    return done;
}

void DraftDocument::Clear() { impl_ = std::make_unique<Impl>(); }

bool DraftDocument::IsEmpty() const {
    if (const Spliced* spliced = impl_->spliced.get()) return !spliced->HasMembers(spliced->rootEnd - 1);
    return impl_->doc.ObjectEmpty();
}

std::string DraftDocument::GetText(std::string_view path) const {
    if (const Spliced* spliced = impl_->spliced.get()) {
        Spliced::Place at;
        const Spliced::Walk walk = spliced->Find(path, at);
        if (walk != Spliced::Walk::Outside) return walk == Spliced::Walk::Found ? spliced->TextAt(at) : std::string();
    }
    const Value* v = Whole().Find(path);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

int64_t DraftDocument::GetInt64(std::string_view path) const {
    if (const Spliced* spliced = impl_->spliced.get()) {
        Spliced::Place at;
        const Spliced::Walk walk = spliced->Find(path, at);
        if (walk != Spliced::Walk::Outside) return walk == Spliced::Walk::Found ? spliced->NumberAt(at) : 0;
    }
    const Value* v = Whole().Find(path);
    if (!v) return 0;
    if (v->IsInt64()) return v->GetInt64();
    if (v->IsUint64()) return static_cast<int64_t>(v->GetUint64());
    if (v->IsDouble()) return Truncated(v->GetDouble());
    return 0;
}

int32_t DraftDocument::GetInt(std::string_view path) const {
    return static_cast<int32_t>(static_cast<uint32_t>(GetInt64(path)));
}

int DraftDocument::CountAt(std::string_view path) const {
    if (const Spliced* spliced = impl_->spliced.get()) {
        Spliced::Place at;
        const Spliced::Walk walk = spliced->Find(path, at);
        if (walk != Spliced::Walk::Outside) return walk == Spliced::Walk::Found ? spliced->CountAt(at) : 0;
    }
    const Value* v = Whole().Find(path);
    return v && v->IsArray() ? static_cast<int>(v->Size()) : 0;
}

void DraftDocument::SetText(std::string_view path, std::string_view value) {
    if (Spliced* spliced = impl_->spliced.get(); spliced && spliced->Write(path, Kind::Text, value, 0)) {
        return;
    }
    Impl& whole = Whole();
    if (Value* v = whole.FindForWrite(path)) {
        v->SetString(value.empty() ? "" : value.data(), static_cast<rapidjson::SizeType>(value.size()),
                     whole.doc.GetAllocator());
    }
}

void DraftDocument::SetInt(std::string_view path, int32_t value) {
    if (Spliced* spliced = impl_->spliced.get(); spliced && spliced->Write(path, Kind::WholeNumber, {}, value)) {
        return;
    }
    if (Value* v = Whole().FindForWrite(path)) v->SetInt(value);
}

void DraftDocument::SetInt64(std::string_view path, int64_t value) {
    if (Spliced* spliced = impl_->spliced.get(); spliced && spliced->Write(path, Kind::WholeNumber, {}, value)) {
        return;
    }
    if (Value* v = Whole().FindForWrite(path)) v->SetInt64(value);
}

}  // namespace plemora
