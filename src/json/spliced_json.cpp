/*
 * Serves reads and writes by path on a JSON text whose loaded bytes stay as they are. Find walks a
 * path through the reach tree to a Place, whose record tells the value's kind and where it lies. A
 * write adds an entry to edits, or alters an earlier one, and puts the entry's number in the
 * record; Emit and TextAsChanged then run through the pieces of the changed text. The reads return
 * false only for a path outside the reach; a missing value gives true with an empty or zero
 * result.
 */
#include "json/spliced_json.h"

#include <cstring>

#include "common/atomic_file.h"
#include "json/json_lexer.h"

namespace plemora::json {

// The step from `at`, as Child takes it in the whole document.
SplicedJson::Walk SplicedJson::Child(Place at, const Step& step, Place& child) const {
    // Outside means the reach has no node for the step, so the records cannot answer; Missing
    // means they can, and there is no such value.
    const Tree::Node& node = NodeOf(at);
    const uint32_t* fields = Fields(at);
    if (step.isIndex) {
        if (node.element == kNone) return Walk::Outside;
        if (KindIn(fields) != Kind::Array || step.index >= fields[kCount]) return Walk::Missing;
        // The records of one array's elements follow one another, so with the first at 7, index 2
        // is record 9.
        child = {node.element, fields[kFirst] + static_cast<uint32_t>(step.index)};
        return Walk::Found;
    }
    const uint32_t member = reach->Member(at.node, step.member);
    if (member == kNone) return Walk::Outside;
    if (KindIn(fields) != Kind::Object) return Walk::Missing;
    // A member shares its parent's record, at a field offset of its own. child is set even when
    // the member is Missing, since Write needs the place to add it.
    child = {member, at.record};
    return KindIn(Fields(child)) == Kind::Missing ? Walk::Missing : Walk::Found;
}

// Steps [0, count) from the top-level object.
SplicedJson::Walk SplicedJson::Descend(const Steps& steps, size_t count, Place& place) const {
    place = {};
    if (steps[0].isIndex) return Walk::Missing;
    for (size_t i = 0; i < count; ++i) {
        if (const Walk walk = Child(place, steps[i], place); walk != Walk::Found) return walk;
    }
    return Walk::Found;
}

bool SplicedJson::Recalled(std::string_view path, Place& place) const {
    for (const Recent& r : recent) {
        if (r.path == path && !path.empty()) {
            place = r.place;
            return true;
        }
    }
    return false;
}

void SplicedJson::Remember(std::string_view path, Place place) const {
    // Two slots take turns, so the older path is dropped. Only found places come here, and they
    // stay good because Write never removes a value.
    recent[nextRecent] = {std::string(path), place};
    nextRecent ^= 1;
}

SplicedJson::Walk SplicedJson::Find(std::string_view path, Place& place) const {
    if (Recalled(path, place)) return Walk::Found;
    const Steps steps = ParsePath(path);
    // A path with more than 16 steps also counts as empty, and so as Missing.
    const Walk walk = steps.empty() ? Walk::Missing : Descend(steps, steps.size(), place);
    if (walk == Walk::Found) Remember(path, place);
    return walk;
}

std::string SplicedJson::TextAt(Place p) const {
    const uint32_t* fields = Fields(p);
    if (KindIn(fields) != Kind::Text) return {};
    if (const uint32_t edit = fields[kKindAndEdit] >> kKindBits) return texts.at(edit);
    // Without escapes a text is its bytes.
    const char* begin = Text() + fields[kBegin];
    // kBegin is the first byte's offset plus 1, which for a text is the byte after its opening
    // quote.
    const char* end = TextEnd(begin);
    if (!std::memchr(begin, '\\', static_cast<size_t>(end - begin))) return std::string(begin, end);
    return ReadScalar(Text() + fields[kBegin] - 1, true).text;
}

int64_t SplicedJson::NumberAt(Place p) const {
    const uint32_t* fields = Fields(p);
    const Kind kind = KindIn(fields);
    if (kind != Kind::WholeNumber && kind != Kind::OtherNumber) return 0;
    // Write keeps a leaf's number up to date in its record. It refuses other nodes, so their
    // loaded bytes still hold.
    if (NodeOf(p).Leaf()) return NumberIn(fields);
    return ReadScalar(Text() + fields[kBegin] - 1, true).number;  // only leaves keep their number
}

int SplicedJson::CountAt(Place p) const {
    const uint32_t* fields = Fields(p);
    if (KindIn(fields) != Kind::Array) return 0;
    if (NodeOf(p).element != kNone) return static_cast<int>(fields[kCount]);
    // No element is within reach, so the scan counted none and the array is parsed here on each
    // call.
    return CountElements(Text() + fields[kBegin] - 1);
}

bool SplicedJson::ReadText(std::string_view path, std::string& text) const {
    Place at;
    const Walk walk = Find(path, at);
    if (walk == Walk::Outside) return false;
    text = walk == Walk::Found ? TextAt(at) : std::string();
    return true;
}

bool SplicedJson::ReadNumber(std::string_view path, int64_t& number) const {
    Place at;
    const Walk walk = Find(path, at);
    if (walk == Walk::Outside) return false;
    number = walk == Walk::Found ? NumberAt(at) : 0;
    return true;
}

bool SplicedJson::ReadReal(std::string_view path, double& real) const {
    Place at;
    const Walk walk = Find(path, at);
    if (walk == Walk::Outside) return false;
    real = 0;
    if (walk == Walk::Found) {
        const uint32_t* fields = Fields(at);
        const Kind kind = KindIn(fields);
        if (kind == Kind::WholeNumber || kind == Kind::OtherNumber) real = ReadScalar(Text() + fields[kBegin] - 1, true).real;
    }
    return true;
}

bool SplicedJson::ReadCount(std::string_view path, int& count) const {
    Place at;
    const Walk walk = Find(path, at);
    if (walk == Walk::Outside) return false;
    count = walk == Walk::Found ? CountAt(at) : 0;
    return true;
}

bool SplicedJson::ReadPresence(std::string_view path, bool& present) const {
    Place at;
    const Walk walk = Find(path, at);
    if (walk == Walk::Outside) return false;
    present = walk == Walk::Found;
    return true;
}

// Whether the object whose '}' is at `close` has members, added ones among them.
bool SplicedJson::HasMembers(uint32_t close) const {
    // Members added earlier are not in the text, only in edits, as empty ranges at the closing
    // brace.
    for (const Edit& edit : edits) {
        if (edit.at == close && edit.end == close) return true;
    }
    uint32_t at = close;
    while (IsSpace(Text()[at - 1])) --at;
    return Text()[at - 1] != '{';
}

bool SplicedJson::Write(std::string_view path, const JsonWrite& value) {
    switch (value.type) {
        case JsonWrite::Type::Text:
            return Write(path, Kind::Text, value.text, 0, JsonText(value.text));
        case JsonWrite::Type::Real:
            // The record keeps the truncated number, so a written 2.7 reads as 2 through
            // ReadNumber.
            return Write(path, Kind::OtherNumber, {}, Truncated(value.real), JsonReal(value.real));
        case JsonWrite::Type::Truth:
            return Write(path, Kind::Literal, {}, 0, value.number != 0 ? "true" : "false");
        default:
            return Write(path, Kind::WholeNumber, {}, value.number, JsonNumber(value.number));
    }
}

// The write of SetText, SetInt64 and the others within reach: false, with nothing changed, when the path leaves the reach
// or the value holds others within reach.
bool SplicedJson::Write(std::string_view path, Kind kind, std::string_view text, int64_t number, std::string bytes) {
    Place parent, place;
    // For a recalled path, parent and steps stay unset; past this block they are used only to add
    // a missing member.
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
    // Only leaves have the number's fields; in another node SetNumber would overwrite kEnd and
    // kFirst. The edit's number must also fit the 24 bits above the kind.
    if (!NodeOf(place).Leaf() || edits.size() >= (1u << (32 - kKindBits)) - 1) return false;
    uint32_t* fields = Fields(place);
    const uint32_t edited = fields[kKindAndEdit] >> kKindBits;
    // A whole number written over the same one: the same bytes.
    if (edited == 0 && kind == Kind::WholeNumber && KindIn(fields) == kind && NumberIn(fields) == number) {
        return true;
    }
    if (edited != 0) {
        Edit& edit = edits[edited - 1];
        // The prefix of an added member stays: of ,"x":1 the first 5 bytes are kept and only the
        // value is replaced.
        edit.bytes.resize(edit.prefix);
        edit.bytes += bytes;
    } else if (last == Walk::Found) {
        const uint32_t begin = fields[kBegin] - 1;
        edits.push_back({begin, static_cast<uint32_t>(ValueEnd(Text() + begin) - Text()), 0, bytes});
    } else {
        // An empty range at the closing brace inserts without replacing. parent has a member
        // within reach, so the scan recorded its kEnd.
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
    // Edit 3 holding a text gives 3 << 8 | 3, or 771.
    fields[kKindAndEdit] = edit << kKindBits | static_cast<uint32_t>(kind);
    SetNumber(fields, kind == Kind::Text ? 0 : number);
    return true;
}

void SplicedJson::Emit(AtomicFileWriter& file) const {
    EmitPieces([&](const char* piece, size_t n) { file.Write(piece, n); });
}

LargeBuffer SplicedJson::TextAsChanged(size_t& size) const {
    size = 0;
    // One run measures and the next copies, so both must give the same pieces.
    EmitPieces([&](const char*, size_t n) { size += n; });
    LargeBuffer text = MakeLargeBuffer(size + 1);
    char* at = text.get();
    EmitPieces([&](const char* piece, size_t n) { at = std::copy_n(piece, n, at); });
    *at = '\0';
    return text;
}

}  // namespace plemora::json
