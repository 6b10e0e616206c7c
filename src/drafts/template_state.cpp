#include "drafts/template_state.h"

#include "common/paths.h"

namespace plemora {

std::string FormatSeconds(int64_t micros) {
    const bool negative = micros < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(micros) : static_cast<uint64_t>(micros);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 1'000'000);
    std::string fraction = std::to_string(magnitude % 1'000'000);
    fraction.insert(0, 6 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

std::string DraftContentFile(std::string_view draftFolder) { return JoinPath(draftFolder, "draft_content.json"); }

}  // namespace plemora
