// "检测模板": the matting template checked, analysed and reported, and a half-made one removed.
#pragma once
#include <string_view>

#include "drafts/template_state.h"
#include "foundation/main_view.h"

namespace plemora {

// Reports whether the template "plemora" is there, and analyses it when it is. True when it is.
bool CheckMattingTemplate(MainView& view, TemplateState& state, std::string_view draftRoot,
                          std::string_view reportFile = {});

// A folder "plemora" without draft_meta_info.json goes, so that the user can make the template afresh.
void RemoveHalfMadeMattingTemplate(std::string_view draftRoot);

// The button: the check, then the removal of a half-made template.
void CheckAndTidyMattingTemplate(MainView& view, TemplateState& state, std::string_view draftRoot,
                                 std::string_view reportFile = {});

}  // namespace plemora
