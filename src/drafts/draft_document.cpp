#include "drafts/draft_document.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <vector>

#include "common/atomic_file.h"
#include "common/paths.h"

namespace plemora {
namespace {

using Value = rapidjson::Value;

struct Step {
    std::string_view member;  // empty for an array step
    size_t index = 0;         // 0-based, array steps only
    bool isIndex = false;
};

// "//a.b[2].c" -> a, b, [1], c. An ill-formed path gives no steps.
std::vector<Step> ParsePath(std::string_view path) {
    std::vector<Step> steps;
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
    const auto found = at->FindMember(Value(rapidjson::StringRef(step.member.data(), step.member.size())));
    return found == at->MemberEnd() ? nullptr : &found->value;
}

}  // namespace

struct DraftDocument::Impl {
    rapidjson::Document doc;
    std::string buffer;  // the parsed file; strings of the document point into it

    Impl() { doc.SetObject(); }

    Value* Find(std::string_view path) {
        const std::vector<Step> steps = ParsePath(path);
        if (steps.empty()) return nullptr;
        Value* at = &doc;
        for (const Step& step : steps) at = Child(at, step);
        return at;
    }

    // The value to overwrite; a missing last member of an existing object is added.
    Value* FindForWrite(std::string_view path) {
        const std::vector<Step> steps = ParsePath(path);
        if (steps.empty()) return nullptr;
        Value* at = &doc;
        for (size_t i = 0; i + 1 < steps.size(); ++i) at = Child(at, steps[i]);
        if (!at) return nullptr;
        if (Value* existing = Child(at, steps.back())) return existing;
        if (steps.back().isIndex || !at->IsObject()) return nullptr;
        auto& alloc = doc.GetAllocator();
        Value name(steps.back().member.data(), static_cast<rapidjson::SizeType>(steps.back().member.size()), alloc);
        at->AddMember(name, Value(), alloc);
        return &(at->MemberEnd() - 1)->value;
    }
};

DraftDocument::DraftDocument() : impl_(std::make_unique<Impl>()) {}
DraftDocument::~DraftDocument() = default;
DraftDocument::DraftDocument(DraftDocument&& other) noexcept : impl_(std::make_unique<Impl>()) { impl_.swap(other.impl_); }
DraftDocument& DraftDocument::operator=(DraftDocument&& other) noexcept {
    impl_.swap(other.impl_);
    other.Clear();
    return *this;
}

bool DraftDocument::LoadFile(std::string_view path) {
    std::string bytes;
    {
        std::ifstream in(ToFsPath(path), std::ios::binary | std::ios::ate);
        if (!in) {
            Clear();
            return false;
        }
        bytes.resize(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!in) {
            Clear();
            return false;
        }
    }
    return Adopt(std::move(bytes));
}

bool DraftDocument::LoadText(std::string_view json) { return Adopt(std::string(json)); }

bool DraftDocument::Adopt(std::string bytes) {
    auto next = std::make_unique<Impl>();
    next->buffer = std::move(bytes);
    // Editors and Notepad may have put a byte-order mark in front.
    size_t offset = next->buffer.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseFullPrecisionFlag |
                                rapidjson::kParseStopWhenDoneFlag;
    next->doc.ParseInsitu<kFlags>(next->buffer.data() + offset);
    if (next->doc.HasParseError() || !next->doc.IsObject()) {
        Clear();
        return false;
    }
    impl_ = std::move(next);
    return true;
}

std::string DraftDocument::Serialize() const {
    rapidjson::StringBuffer out;
    out.Reserve(impl_->buffer.size() + 4096);
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    impl_->doc.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

bool DraftDocument::SaveFile(std::string_view path) const { return WriteFileAtomically(path, Serialize()); }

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
        v->SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()), impl_->doc.GetAllocator());
    }
}

void DraftDocument::SetInt(std::string_view path, int32_t value) {
    if (Value* v = impl_->FindForWrite(path)) v->SetInt(value);
}

void DraftDocument::SetInt64(std::string_view path, int64_t value) {
    if (Value* v = impl_->FindForWrite(path)) v->SetInt64(value);
}

bool WriteTextFile(std::string_view path, std::string_view text) {
    std::string bytes = "\xEF\xBB\xBF";
    bytes.append(text);
    return WriteFileAtomically(path, bytes);
}

}  // namespace plemora
