// JSON documents addressed by path texts:
//   "//a.b[2].c"  members from the top-level object, "[n]" an array element counted from 1;
//   anything else names one top-level member, taken whole (the keys of TemplateInfo).
// Reads of what is missing, of the wrong kind or out of range give "", 0 or a count of 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "json/json_reach.h"

namespace plemora {

struct LargeDeleter;
namespace json {
class JsonBackEnd;
class WholeJson;
struct SplicedJson;
}  // namespace json

class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    JsonDocument(JsonDocument&& other) noexcept;  // the moved-from document is left empty
    JsonDocument& operator=(JsonDocument&& other) noexcept;

    // On failure (missing, unreadable, not a JSON object) the document is left empty and false returned.
    bool LoadFile(std::string_view path);
    bool LoadText(std::string_view json);
    // For a rewrite: the same check of the whole text, but only the values within `reach` are taken, with where
    // they lie in the text. Reads and writes within reach work on those, and a save writes the text's own bytes
    // with only the written values replaced (a missing member added at the end of its object). Anything else
    // first builds the whole document from the text as changed so far.
    bool LoadFile(std::string_view path, const JsonReach& reach);
    bool LoadText(std::string_view json, const JsonReach& reach);
    // Atomic: a temporary file in the same folder, flushed, then renamed over the target. On failure `error`
    // receives the file and why: "<path>（没有写入权限）".
    bool SaveFile(std::string_view path, std::string* error = nullptr) const;
    std::string Serialize() const;
    void Clear();
    bool IsEmpty() const;

    std::string GetText(std::string_view path) const;
    int32_t GetInt(std::string_view path) const;  // low 32 bits of a larger number
    int64_t GetInt64(std::string_view path) const;
    double GetReal(std::string_view path) const;  // any finite number; 0 for what is none
    int CountAt(std::string_view path) const;
    bool Holds(std::string_view path) const;  // a value of any kind is there, null among them

    // A missing member of an existing object is added; a path whose parent does not exist changes nothing.
    void SetText(std::string_view path, std::string_view value);
    void SetInt(std::string_view path, int32_t value);
    void SetInt64(std::string_view path, int64_t value);
    void SetReal(std::string_view path, double value);  // written as the document's own save writes it
    void SetTruth(std::string_view path, bool value);
    // Adds the JSON value to the end of the array at `path`; false, with nothing changed, when there is no
    // array there or the text is not one JSON value.
    bool AppendJson(std::string_view path, std::string_view json);

private:
    bool Adopt(std::unique_ptr<char[], struct LargeDeleter> bytes, size_t size);
    bool AdoptWithin(std::unique_ptr<char[], struct LargeDeleter> bytes, size_t size, const JsonReach& reach);
    json::JsonBackEnd& Loaded() const;
    // The back end that serves `job`: the loaded one, or, where that cannot, the whole document.
    template <typename Job>
    void Serve(Job&& job) const;
    json::WholeJson& Whole() const;  // builds the whole document of one loaded for a rewrite
    // Mutable: a document loaded for a rewrite is built whole on first use, a read among them. One of the two
    // is set: the whole document, or the values within a reach while only those were taken.
    mutable std::unique_ptr<json::WholeJson> whole_;
    mutable std::unique_ptr<json::SplicedJson> spliced_;
};

}  // namespace plemora
