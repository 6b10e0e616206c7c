#include "drafts/draft_document.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <fstream>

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

// Paths are short; a fixed array keeps the many lookups of an analysis free of allocations.
class Steps {
public:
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
    std::array<Step, kMax> steps_{};
    size_t count_ = 0;
    bool overflow_ = false;
};

// "//a.b[2].c" -> a, b, [1], c. An ill-formed path gives no steps.
Steps ParsePath(std::string_view path) {
    Steps steps;
    if (!path.starts_with("//")) {
        steps.push_back({path});
        return steps;
    }
    std::string_view rest = path.substr(2);
    while (!rest.empty()) {
        const size_t end = rest.find_first_of(".[");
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

}  // namespace

struct DraftDocument::Impl {
    // A big draft's document grows in chunks of a large page (less the pool's own header).
    explicit Impl(size_t expectedSize = 0) : pool(expectedSize > (4u << 20) ? (2u << 20) - 64 : 64 * 1024), doc(&pool) {
        doc.SetObject();
    }
    Pool pool;
    Document doc;
    size_t bufferSize = 0;  // of the file it was read from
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

bool DraftDocument::LoadFile(std::string_view path) {
    Clear();  // the old document goes before the new one is read: one draft in memory at a time
    std::ifstream in(ToFsPath(path), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const auto size = static_cast<size_t>(in.tellg());
    // Not zero-filled first: the read writes every byte.
    LargeBuffer bytes = MakeLargeBuffer(size + 1);
    in.seekg(0);
    if (!in.read(bytes.get(), static_cast<std::streamsize>(size))) return false;
    bytes[size] = '\0';
    return Adopt(std::move(bytes), size);
}

bool DraftDocument::LoadText(std::string_view json) {
    LargeBuffer bytes = MakeLargeBuffer(json.size() + 1);
    std::copy(json.begin(), json.end(), bytes.get());
    bytes[json.size()] = '\0';
    return Adopt(std::move(bytes), json.size());
}

// The text is copied into the document rather than parsed in place, so that the file's bytes can go
// at once: a draft then takes its document's memory alone, not that plus the file's.
bool DraftDocument::Adopt(LargeBuffer bytes, size_t size) {
    auto next = std::make_unique<Impl>(size);
    next->bufferSize = size;
    // Editors and Notepad may have put a byte-order mark in front.
    const size_t offset = std::string_view(bytes.get(), size).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (!NestingWithin(std::string_view(bytes.get() + offset, size - offset), kMaxNesting)) {
        Clear();
        return false;
    }
    // Iterative: the parser's own depth never depends on the text.
    constexpr unsigned kFlags =
        rapidjson::kParseFullPrecisionFlag | rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag;
    next->doc.Parse<kFlags>(bytes.get() + offset, size - offset);
    bytes.reset();
    if (next->doc.HasParseError() || !next->doc.IsObject()) {
        Clear();
        return false;
    }
    impl_ = std::move(next);
    return true;
}

bool DraftDocument::AppendJson(std::string_view path, std::string_view json) {
    Value* array = impl_->Find(path);
    if (!array || !array->IsArray() || !NestingWithin(json, kMaxNesting)) return false;
    auto& alloc = impl_->doc.GetAllocator();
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
    rapidjson::StringBuffer out;
    out.Reserve(impl_->bufferSize + impl_->bufferSize / 16 + 4096);
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    impl_->doc.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

// Streamed straight into the file: no second copy of a draft of many megabytes in memory.
bool DraftDocument::SaveFile(std::string_view path, std::string* error) const {
    AtomicFileWriter file(path);
    bool done = file.IsOpen();
    if (done) {
        FileOutput output(file);
        rapidjson::Writer<FileOutput> writer(output);
        impl_->doc.Accept(writer);
        done = file.Commit();
    }
    if (!done && error) *error = file.ErrorText();
    return done;
}

void DraftDocument::Clear() { impl_ = std::make_unique<Impl>(); }

bool DraftDocument::IsEmpty() const { return impl_->doc.ObjectEmpty(); }

std::string DraftDocument::GetText(std::string_view path) const {
    const Value* v = impl_->Find(path);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

int64_t DraftDocument::GetInt64(std::string_view path) const {
    const Value* v = impl_->Find(path);
    if (!v) return 0;
    if (v->IsInt64()) return v->GetInt64();
    if (v->IsUint64()) return static_cast<int64_t>(v->GetUint64());
    if (v->IsDouble()) {
        const double d = v->GetDouble();
        return d > -9.2e18 && d < 9.2e18 ? static_cast<int64_t>(d) : 0;
    }
    return 0;
}

int32_t DraftDocument::GetInt(std::string_view path) const {
    return static_cast<int32_t>(static_cast<uint32_t>(GetInt64(path)));
}

int DraftDocument::CountAt(std::string_view path) const {
    const Value* v = impl_->Find(path);
    return v && v->IsArray() ? static_cast<int>(v->Size()) : 0;
}

void DraftDocument::SetText(std::string_view path, std::string_view value) {
    if (Value* v = impl_->FindForWrite(path)) {
        v->SetString(value.empty() ? "" : value.data(), static_cast<rapidjson::SizeType>(value.size()),
                     impl_->doc.GetAllocator());
    }
}

void DraftDocument::SetInt(std::string_view path, int32_t value) {
    if (Value* v = impl_->FindForWrite(path)) v->SetInt(value);
}

void DraftDocument::SetInt64(std::string_view path, int64_t value) {
    if (Value* v = impl_->FindForWrite(path)) v->SetInt64(value);
}

}  // namespace plemora
