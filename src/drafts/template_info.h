// TemplateInfo: the flat store of figures an analysis records (texts and 64-bit numbers by key). A key is
// always taken whole, whatever it looks like: material ids from a draft are keys too.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace plemora {

class TemplateInfo {
public:
    // A missing key, or one that holds the other kind, reads as "" or 0.
    std::string GetText(std::string_view key) const;
    int64_t GetInt64(std::string_view key) const;
    int32_t GetInt(std::string_view key) const;  // low 32 bits

    void SetText(std::string_view key, std::string_view value);
    void SetInt64(std::string_view key, int64_t value);
    void SetInt(std::string_view key, int32_t value) { SetInt64(key, value); }

    size_t Size() const { return values_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Value = std::variant<std::string, int64_t>;
    const Value* Find(std::string_view key) const;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
};

}  // namespace plemora
