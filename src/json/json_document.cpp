#include "json/json_document.h"

#include <algorithm>
#include <cmath>

#include "common/atomic_file.h"
#include "common/error_text.h"
#include "common/whole_file.h"
#include "json/json_lexer.h"
#include "json/json_scanner.h"
#include "json/large_blocks.h"
#include "json/spliced_json.h"
#include "json/whole_json.h"

namespace plemora {

using json::JsonBackEnd;
using json::JsonWrite;
using json::WholeJson;

JsonDocument::JsonDocument() : whole_(std::make_unique<WholeJson>()) {}
JsonDocument::~JsonDocument() = default;
// The fresh empty document goes to `other` in the swap, so `other` still has a back end whichever
// of its two pointers was set.
JsonDocument::JsonDocument(JsonDocument&& other) noexcept : whole_(std::make_unique<WholeJson>()) {
    whole_.swap(other.whole_);
    spliced_.swap(other.spliced_);
}
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
    whole_.swap(other.whole_);
    spliced_.swap(other.spliced_);
    // After the swaps `other` holds this document's old content; clearing it frees that and leaves
    // `other` empty but usable.
    other.Clear();
    return *this;
}

namespace {

// The whole file, `padding` zeros after it; empty when it cannot be read.
LargeBuffer ReadWhole(std::string_view path, size_t padding, size_t& size) {
    LargeBuffer bytes;
    // Not zero-filled first: the read writes every byte.
    const bool read = ReadWholeFileInto(path, [&](size_t fileSize) {
        size = fileSize;
        bytes = MakeLargeBuffer(size + padding);
        return bytes.get();
    });
    if (!read) return nullptr;
    std::fill_n(bytes.get() + size, padding, '\0');
    return bytes;
}

}  // namespace

bool JsonDocument::LoadFile(std::string_view path) {
    Clear();  // the old document goes before the new one is read: one draft in memory at a time
    size_t size = 0;
    // One zero ends the text for the whole parse; the scan within a reach asks for kPadding of
    // them.
    LargeBuffer bytes = ReadWhole(path, 1, size);
    return bytes && Adopt(std::move(bytes), size);
}

bool JsonDocument::LoadText(std::string_view json) {
    LargeBuffer bytes = MakeLargeBuffer(json.size() + 1);
    std::copy(json.begin(), json.end(), bytes.get());
    bytes[json.size()] = '\0';
    return Adopt(std::move(bytes), json.size());
}

bool JsonDocument::LoadFile(std::string_view path, const JsonReach& reach) {
    Clear();
    size_t size = 0;
    LargeBuffer bytes = ReadWhole(path, json::kPadding, size);
    return bytes && AdoptWithin(std::move(bytes), size, reach);
}

bool JsonDocument::LoadText(std::string_view json, const JsonReach& reach) {
    LargeBuffer bytes = MakeLargeBuffer(json.size() + json::kPadding);
    std::copy(json.begin(), json.end(), bytes.get());
    std::fill_n(bytes.get() + json.size(), json::kPadding, '\0');
    return AdoptWithin(std::move(bytes), json.size(), reach);
}

bool JsonDocument::Adopt(LargeBuffer bytes, size_t size) {
    std::unique_ptr<WholeJson> next = WholeJson::Parse(std::move(bytes), size);
    if (!next) {
        // LoadText does not clear beforehand, so a failed parse has to drop the old document here.
        Clear();
        return false;
    }
    spliced_.reset();
    whole_ = std::move(next);
    return true;
}

// One pass of the validating scanner over the whole text checks it as LoadFile does and records the values
// within reach.
bool JsonDocument::AdoptWithin(LargeBuffer bytes, size_t size, const JsonReach& reach) {
    // Places are 32-bit offsets; no draft comes near 4 GB.
    if (size >= UINT32_MAX - json::kPadding) return Adopt(std::move(bytes), size);
    std::unique_ptr<json::SplicedJson> spliced = json::ScanWithin(std::move(bytes), size, reach.tree_);
    if (!spliced) {
        Clear();
        return false;
    }
    // From here whole_ is null, which is why Loaded and Whole look at spliced_ first.
    whole_.reset();
    spliced_ = std::move(spliced);
    return true;
}

// Turns a document loaded within a reach into a whole one, keeping earlier writes because the text
// is taken as changed. If SetInt changed a value within reach and GetText then asks for one
// outside it, the parse already sees the new number. The spliced back end is destroyed on the way,
// so a reference got from Loaded before this call must not be used after it.
WholeJson& JsonDocument::Whole() const {
    if (!spliced_) return *whole_;
    size_t size = 0;
    LargeBuffer text = spliced_->TextAsChanged(size);
    spliced_.reset();  // the file's bytes go before the document is built
    whole_ = WholeJson::Parse(std::move(text), size);
    // An empty document stands in for a failed parse, so the returned reference has an object
    // behind it.
    if (!whole_) whole_ = std::make_unique<WholeJson>();
    return *whole_;
}

JsonBackEnd& JsonDocument::Loaded() const {
    if (spliced_) return *spliced_;
    return *whole_;
}

// A job can run twice, so it must leave nothing half done when it returns false. The second answer
// is ignored: results then keep what the job left in them.
template <typename Job>
void JsonDocument::Serve(Job&& job) const {
    if (!job(Loaded())) job(static_cast<JsonBackEnd&>(Whole()));
}

// JsonWrite has no form for raw JSON, so an append goes straight to the whole document, building
// it if need be.
bool JsonDocument::AppendJson(std::string_view path, std::string_view json) { return Whole().Append(path, json); }

std::string JsonDocument::Serialize() const { return Whole().Serialize(); }

bool JsonDocument::SaveFile(std::string_view path, std::string* error) const {
    AtomicFileWriter file(path);
    bool done = file.IsOpen();
    if (done) {
        Loaded().Emit(file);
        done = file.Commit();
    }
    if (!done && error) *error = FileFailure(path, file.ErrorText());
    return done;
}

void JsonDocument::Clear() {
    spliced_.reset();
    // A new empty document rather than null, because Loaded dereferences whole_ once spliced_ is
    // gone.
    whole_ = std::make_unique<WholeJson>();
}

bool JsonDocument::IsEmpty() const { return Loaded().IsEmpty(); }

std::string JsonDocument::GetText(std::string_view path) const {
    std::string text;
    Serve([&](JsonBackEnd& back) { return back.ReadText(path, text); });
    return text;
}

int64_t JsonDocument::GetInt64(std::string_view path) const {
    int64_t number = 0;
    Serve([&](JsonBackEnd& back) { return back.ReadNumber(path, number); });
    return number;
}

double JsonDocument::GetReal(std::string_view path) const {
    double real = 0;
    Serve([&](JsonBackEnd& back) { return back.ReadReal(path, real); });
    return std::isfinite(real) ? real : 0;  // a number too large for a double is no value to compute with
}

int32_t JsonDocument::GetInt(std::string_view path) const {
    // Keeps the low 32 bits: 4294967301 gives 5 and 4294967295 gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(GetInt64(path)));
}

int JsonDocument::CountAt(std::string_view path) const {
    int count = 0;
    Serve([&](JsonBackEnd& back) { return back.ReadCount(path, count); });
    return count;
}

bool JsonDocument::Holds(std::string_view path) const {
    bool present = false;
    Serve([&](JsonBackEnd& back) { return back.ReadPresence(path, present); });
    return present;
}

void JsonDocument::SetReal(std::string_view path, double value) {
    Serve([&](JsonBackEnd& back) { return back.Write(path, {JsonWrite::Type::Real, {}, 0, value}); });
}

void JsonDocument::SetTruth(std::string_view path, bool value) {
    Serve([&](JsonBackEnd& back) { return back.Write(path, {JsonWrite::Type::Truth, {}, value ? 1 : 0}); });
}

void JsonDocument::SetText(std::string_view path, std::string_view value) {
    Serve([&](JsonBackEnd& back) { return back.Write(path, {JsonWrite::Type::Text, value}); });
}

void JsonDocument::SetInt(std::string_view path, int32_t value) {
    Serve([&](JsonBackEnd& back) { return back.Write(path, {JsonWrite::Type::Int, {}, value}); });
}

void JsonDocument::SetInt64(std::string_view path, int64_t value) {
    Serve([&](JsonBackEnd& back) { return back.Write(path, {JsonWrite::Type::Int64, {}, value}); });
}

}  // namespace plemora
