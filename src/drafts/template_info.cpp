#include "drafts/template_info.h"

namespace plemora {

const TemplateInfo::Value* TemplateInfo::Find(std::string_view key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

std::string TemplateInfo::GetText(std::string_view key) const {
    const Value* value = Find(key);
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string();
}

int64_t TemplateInfo::GetInt64(std::string_view key) const {
    const Value* value = Find(key);
    const int64_t* number = value ? std::get_if<int64_t>(value) : nullptr;
    return number ? *number : 0;
}

int32_t TemplateInfo::GetInt(std::string_view key) const {
    return static_cast<int32_t>(static_cast<uint32_t>(GetInt64(key)));
}

void TemplateInfo::SetText(std::string_view key, std::string_view value) {
    const auto found = values_.find(key);
    if (found != values_.end()) {
        found->second = std::string(value);
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
}

void TemplateInfo::SetInt64(std::string_view key, int64_t value) {
    const auto found = values_.find(key);
    if (found != values_.end()) {
        found->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

}  // namespace plemora
