/*
 * Holds a JSON document as a RapidJSON tree and reads, changes and writes its values by path. A
 * path is split into steps, and the private lookups follow them down from the root object, one
 * member or array index at a time. Reads report zero, empty or absent when the lookup fails and
 * still return true; writes may add a missing last member, but no missing parent. The lookups hand
 * out raw pointers into the tree, which the methods here use at once, because adding members or
 * elements can move values.
 */
#include "json/whole_json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "common/atomic_file.h"
#include "json/json_lexer.h"
#include "json/json_path.h"

namespace plemora::json {
namespace {

using Value = WholeJson::Value;

// A null `at` passes straight through, so callers can chain steps and test the result once at the
// end. A step of the wrong kind, such as an index into an object, also gives null.
Value* Child(Value* at, const Step& step) {
    if (!at) return nullptr;
    if (step.isIndex) {
        if (!at->IsArray() || step.index >= at->Size()) return nullptr;
        return &(*at)[static_cast<rapidjson::SizeType>(step.index)];
    }
    if (!at->IsObject()) return nullptr;
    // An empty name may come without storage, which RapidJSON does not take.
    const char* name = step.member.empty() ? "" : step.member.data();
    // StringRef borrows the name instead of copying it, which is enough for a key that lives as
    // long as this lookup. With duplicate names the first member is found.
    const auto found = at->FindMember(Value(rapidjson::StringRef(name, step.member.size())));
    return found == at->MemberEnd() ? nullptr : &found->value;
}

// The root is an object, so a path that starts with an index finds nothing.
Value* Step0(Value& doc, const Step& step) { return step.isIndex ? nullptr : Child(&doc, {step.member}); }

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

Value* WholeJson::Find(std::string_view path) const {
    const Steps steps = ParsePath(path);
    if (steps.empty()) return nullptr;
    Value* at = Step0(doc_, steps[0]);
    for (size_t i = 1; i < steps.size(); ++i) at = Child(at, steps[i]);
    return at;
}

// The value to overwrite; a missing last member of an existing object is added.
Value* WholeJson::FindForWrite(std::string_view path) {
    const Steps steps = ParsePath(path);
    if (steps.empty()) return nullptr;
    if (steps.size() == 1) {
        if (Value* existing = Step0(doc_, steps[0])) return existing;
        return steps[0].isIndex ? nullptr : Add(doc_, steps[0].member);
    }
    Value* at = Step0(doc_, steps[0]);
    // Stops one short of the end: for a path of three steps it walks the first two, and the third
    // alone may be added below.
    for (size_t i = 1; i + 1 < steps.size(); ++i) at = Child(at, steps[i]);
    if (!at) return nullptr;
    if (Value* existing = Child(at, steps.back())) return existing;
    // An index past the end does not grow an array; Append does that.
    if (steps.back().isIndex || !at->IsObject()) return nullptr;
    return Add(*at, steps.back().member);
}

Value* WholeJson::Add(Value& object, std::string_view name) {
    auto& alloc = doc_.GetAllocator();
    // The name is copied into the document's pool, since it points into the caller's path.
    Value key(name.empty() ? "" : name.data(), static_cast<rapidjson::SizeType>(name.size()), alloc);
    // AddMember does not look for an existing name, so callers must have looked first. The new
    // value is null until the caller sets it.
    object.AddMember(key, Value(), alloc);
    return &(object.MemberEnd() - 1)->value;
}

std::unique_ptr<WholeJson> WholeJson::Parse(LargeBuffer bytes, size_t size) {
    auto next = std::make_unique<WholeJson>(size);
    next->bufferSize_ = size;
    // Editors and Notepad may have put a byte-order mark in front.
    const size_t offset = std::string_view(bytes.get(), size).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // Checked before parsing because writing the tree out again recurses once per level, even
    // though the parse itself does not.
    if (!NestingWithin(std::string_view(bytes.get() + offset, size - offset), kMaxNesting)) return nullptr;
    // Iterative: the parser's own depth never depends on the text.
    constexpr unsigned kFlags =
        rapidjson::kParseFullPrecisionFlag | rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag;
    next->doc_.Parse<kFlags>(bytes.get() + offset, size - offset);
    bytes.reset();
    if (next->doc_.HasParseError() || !next->doc_.IsObject()) return nullptr;
    return next;
}

bool WholeJson::ReadText(std::string_view path, std::string& text) const {
    const Value* v = Find(path);
    text = v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
    return true;
}

bool WholeJson::ReadNumber(std::string_view path, int64_t& number) const {
    const Value* v = Find(path);
    number = 0;
    if (!v) return true;
    if (v->IsInt64()) {
        number = v->GetInt64();
    } else if (v->IsUint64()) {
        // Reached by values above the int64 range, which wrap: 18446744073709551615 reads as -1.
        number = static_cast<int64_t>(v->GetUint64());
    } else if (v->IsDouble()) {
        number = Truncated(v->GetDouble());
    }
    return true;
}

bool WholeJson::ReadReal(std::string_view path, double& real) const {
    const Value* v = Find(path);
    real = v && v->IsNumber() ? v->GetDouble() : 0;
    return true;
}

bool WholeJson::ReadCount(std::string_view path, int& count) const {
    const Value* v = Find(path);
    count = v && v->IsArray() ? static_cast<int>(v->Size()) : 0;
    return true;
}

bool WholeJson::ReadPresence(std::string_view path, bool& present) const {
    present = Find(path) != nullptr;
    return true;
}

bool WholeJson::Write(std::string_view path, const JsonWrite& value) {
    Value* v = FindForWrite(path);
    // A path that cannot be written leaves the document as it was and is not reported to the
    // caller.
    if (!v) return true;
    switch (value.type) {
        case JsonWrite::Type::Text:
            v->SetString(value.text.empty() ? "" : value.text.data(),
                         static_cast<rapidjson::SizeType>(value.text.size()), doc_.GetAllocator());
            break;
        case JsonWrite::Type::Int:
            v->SetInt(static_cast<int32_t>(value.number));
            break;
        case JsonWrite::Type::Int64:
            v->SetInt64(value.number);
            break;
        case JsonWrite::Type::Real:
            v->SetDouble(value.real);
            break;
        case JsonWrite::Type::Truth:
            v->SetBool(value.number != 0);
            break;
    }
    return true;
}

bool WholeJson::Append(std::string_view path, std::string_view json) {
    Value* array = Find(path);
    if (!array || !array->IsArray() || !NestingWithin(json, kMaxNesting)) return false;
    auto& alloc = doc_.GetAllocator();
    Document part(&alloc);
    // Unlike Parse, this does not stop when the first value is done, so text left over after it is
    // an error.
    part.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (part.HasParseError()) return false;
    Value copy(part, alloc);
    array->PushBack(copy, alloc);
    return true;
}

std::string WholeJson::Serialize() const {
    rapidjson::StringBuffer out;
    // Room for the file's size, a sixteenth more and 4096 bytes, so that a lightly changed
    // document fits without regrowing: 16777216 bytes read reserve 17829888.
    out.Reserve(bufferSize_ + bufferSize_ / 16 + 4096);
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc_.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

// Streamed straight into the file: no second copy of a draft of many megabytes in memory.
void WholeJson::Emit(AtomicFileWriter& file) const {
    FileOutput output(file);
    rapidjson::Writer<FileOutput> writer(output);
    doc_.Accept(writer);
}

}  // namespace plemora::json
