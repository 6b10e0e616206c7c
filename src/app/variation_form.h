// What "每个视频不同…" shows and takes: each variation's box ticked or not and its text, and the seed.
#pragma once
#include <optional>
#include <string>

#include "drafts/clip_variation.h"

namespace plemora {

inline constexpr std::string_view kVariationDialogTitle = "每个视频不同";

struct VariationForm {
    bool mirror = false, zoom = false, shift = false, volume = false, music = false, texts = false;
    // A variation switched off shows what it would take: the defaults, or what it had before.
    std::string mirrorText = "50", zoomText = "1.00-1.08", shiftText = "0.03", volumeText = "0.80-1.00";
    std::string musicFolder, textsFile, seedText;
};

VariationForm FormOfChoices(const VariationChoices& choices);

// The choices the form holds; nullopt, with why in `problem` (what the user is told), when a ticked one's text
// or the seed is not one it takes.
std::optional<VariationChoices> ChoicesOfForm(const VariationForm& form, std::string* problem);

// One line for the page beside the button: "变化：镜像 50% · 缩放 1.00-1.08 · 背景音乐"; empty when none is on.
std::string VariationsLine(const VariationChoices& choices);

}  // namespace plemora
