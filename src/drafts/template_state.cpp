#include "drafts/template_state.h"

#include "drafts/clip_variation.h"

namespace plemora {

std::string FormatSeconds(int64_t micros) {
    const bool negative = micros < 0;
    // Negated as unsigned, because INT64_MIN has no positive int64_t.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(micros) : static_cast<uint64_t>(micros);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 1'000'000);
    // Six digits of fraction, then the trailing zeros dropped.
    uint64_t fraction = magnitude % 1'000'000;
    if (fraction == 0) return text;
    text += '.';
    // Leading zeros stay: 50000 gives "05", hence "0.05".
    for (uint64_t unit = 100'000; unit > 0 && fraction > 0; unit /= 10) {
        text += static_cast<char>('0' + fraction / unit);
        fraction %= unit;
    }
    return text;
}

std::string SecondsAndMicros(int64_t micros) {
    const bool negative = micros < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(micros) : static_cast<uint64_t>(micros);
    const uint64_t hundredths = magnitude / 10'000 + (magnitude % 10'000 >= 5'000 ? 1 : 0);
    std::string seconds;
    if (hundredths == 0 && magnitude != 0) {
        seconds = FormatSeconds(micros);
    } else {
        seconds = (negative ? "-" : "") + std::to_string(hundredths / 100);
        if (const uint64_t cents = hundredths % 100; cents != 0) {
            seconds += '.';
            seconds += static_cast<char>('0' + cents / 10);
            if (cents % 10 != 0) seconds += static_cast<char>('0' + cents % 10);
        }
    }
    return seconds + " 秒（" + std::to_string(micros) + " 微秒）";
}

std::shared_ptr<const VariationChoices> TemplateState::Variations() const {
    static const auto none = std::make_shared<const VariationChoices>();
    std::lock_guard lock(mutex_);
    return variations_ ? variations_ : none;
}

void TemplateState::SetVariations(const VariationChoices& choices) {
    auto next = std::make_shared<const VariationChoices>(choices);
    std::lock_guard lock(mutex_);
    variations_ = std::move(next);
}

}  // namespace plemora
