// A batch's variations as it starts: the music folder's files with their lengths and the text table read once,
// and what keeps the batch from starting with them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "drafts/clip_variation.h"
#include "drafts/template_info.h"

namespace plemora {

// The music a folder offers: what Plemora reads the length of itself.
inline constexpr std::string_view kMusicPatterns = "*.mp3|*.m4a|*.wav|*.aac";

// Fills choices.musicFiles (in name order, only files whose length is read) and choices.texts from the folder and
// file the choices name, for the variations that are on. Returns the pre-flight's problems: a missing folder or
// one without music, a table that cannot be read.
std::vector<std::string> PrepareVariations(VariationChoices& choices);

// With 背景音乐 on, a template (named as the pre-flight names it) without a music track; empty otherwise.
std::string MusicTrackProblem(const VariationChoices& choices, const TemplateInfo& info, std::string_view name);

}  // namespace plemora
