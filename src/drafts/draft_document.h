// The editor's JSON drafts, addressed by path texts:
//   "//a.b[2].c"  members from the top-level object, "[n]" an array element counted from 1;
//   anything else names one top-level member, taken whole (the keys of TemplateInfo).
// Reads of what is missing, of the wrong kind or out of range give "", 0 or a count of 0.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plemora {

struct LargeDeleter;

class DraftDocument {
public:
    DraftDocument();
    ~DraftDocument();
    DraftDocument(const DraftDocument&) = delete;
    DraftDocument& operator=(const DraftDocument&) = delete;
    DraftDocument(DraftDocument&& other) noexcept;  // the moved-from document is left empty
    DraftDocument& operator=(DraftDocument&& other) noexcept;

    // On failure (missing, unreadable, not a JSON object) the document is left empty and false returned.
    bool LoadFile(std::string_view path);
    bool LoadText(std::string_view json);
    // Atomic: a temporary file in the same folder, flushed, then renamed over the target. On failure `error`
    // receives what the system said.
    bool SaveFile(std::string_view path, std::string* error = nullptr) const;
    std::string Serialize() const;
#ifdef _WIN32
    // A GET of the address, the answer parsed as JSON; a failed fetch leaves the document empty.
    bool LoadUrl(std::string_view url);
#endif
    void Clear();
    bool IsEmpty() const;

    std::string GetText(std::string_view path) const;
    int32_t GetInt(std::string_view path) const;  // low 32 bits of a larger number
    int64_t GetInt64(std::string_view path) const;
    int CountAt(std::string_view path) const;

    // A missing member of an existing object is added; a path whose parent does not exist changes nothing.
    void SetText(std::string_view path, std::string_view value);
    void SetInt(std::string_view path, int32_t value);
    void SetInt64(std::string_view path, int64_t value);
    // Adds the JSON value to the end of the array at `path`; false, with nothing changed, when there is no
    // array there or the text is not one JSON value.
    bool AppendJson(std::string_view path, std::string_view json);

private:
    bool Adopt(std::unique_ptr<char[], struct LargeDeleter> bytes, size_t size);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plemora
