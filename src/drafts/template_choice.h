// Several templates in one single-video batch: which drafts, the material each replaces, and in what order the
// clips take them. A choice of one template (or none) is the page's own draft and material, as ever.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plemora {

struct TemplateFigures;

enum class TemplateOrder {
    Turns,   // 轮流: clip 1 takes template 1, clip 2 template 2, and round again
    Random,  // 随机: drawn with the choice's seed, so that a batch can be run again with the same draws
};
inline constexpr std::string_view kTurnsOrderName = "轮流";
inline constexpr std::string_view kRandomOrderName = "随机";
std::string_view OrderName(TemplateOrder order);

struct ChosenTemplate {
    std::string draft;      // its folder in the draft box
    std::string material;   // the material to replace, as 读取数据 lists it; empty: the first main-track segment
    int materialIndex = 0;  // its place in that list: the main-track segment replaced is this + 1
    // Its analysis: null until read, and when it cannot be read (`problem` then says why).
    std::shared_ptr<const TemplateFigures> figures;
    std::string problem;
};

struct TemplateChoice {
    std::vector<ChosenTemplate> templates;
    TemplateOrder order = TemplateOrder::Turns;
    uint32_t seed = 0;
    bool Several() const { return templates.size() >= 2; }
};

// The template of each of `clips` clips, as indices below `templates`, in the clips' order. The same order and
// seed give the same templates on every machine.
std::vector<size_t> AssignTemplates(TemplateOrder order, uint32_t seed, size_t clips, size_t templates);

// The place of `material` among `materials`: `index` while that place still holds it (or no text is known), else
// where it is now, else the first. A material may stand at two places of the timeline: the place decides while it holds it.
int FindMaterial(const std::vector<std::string>& materials, std::string_view material, int index);

}  // namespace plemora
