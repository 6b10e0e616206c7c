// The window's side of the template analysis: 读取数据： and the choice of the material to replace.
#pragma once
#include <string_view>

#include "drafts/template_state.h"
#include "foundation/main_view.h"

namespace plemora {

// "读取数据：": the draft chosen in 组合框_草稿箱 under draftRoot. Runs on a worker.
void AnalyseTemplate(MainView& view, TemplateState& state, std::string_view draftRoot);

// An entry of 组合框_待替换素材 was chosen (and at the start of every single-video batch).
void ShowMaterialChoice(MainView& view, TemplateState& state);

}  // namespace plemora
