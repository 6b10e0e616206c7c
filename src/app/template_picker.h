// What the "多个模板" dialog edits, apart from its window: the drafts of the draft box with a check mark each,
// the material each checked draft replaces, the order and the seed. The dialog shows it; OK makes the choice.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drafts/template_choice.h"

namespace plemora {

inline constexpr std::string_view kSeedProblem = "随机种子须是 0 到 4294967295 之间的整数";

// A seed as the user typed it: a whole number 0..4294967295, spaces around it allowed; nullopt for anything else.
std::optional<uint32_t> ParseSeed(std::string_view typed);

// What the page shows where its draft box stands while several templates are chosen: "已选 3 个模板：A、B、C".
// The names go in while the line keeps within `columns` (a Chinese character or an emoji takes two, as the font
// draws them); those left out are said by "等", and a first name too long for the line is cut with "…". Empty
// for a choice of one template or none: the draft box shows it.
inline constexpr size_t kTemplateLineColumns = 64;  // the draft box's width in the window's font
std::string SeveralTemplatesLine(const TemplateChoice& choice, size_t columns = kTemplateLineColumns);

struct PickerRow {
    std::string draft;
    bool checked = false;
    // The draft's materials once read (empty when it could not be read); nullopt until then.
    std::optional<std::vector<std::string>> materials;
    std::string material;  // the chosen one; empty: the first main-track segment
    int materialIndex = 0;
};

// The page's own template, for a start without a choice of several.
struct PageTemplate {
    std::string draft;
    std::string material;
    int materialIndex = 0;
};

class TemplatePicker {
public:
    // The rows are `drafts` in their order. The choice's templates are checked when it holds two or more (a
    // template whose draft left the box is dropped); else the page's draft, so that the user starts from it.
    TemplatePicker(std::vector<std::string> drafts, const TemplateChoice& current, const PageTemplate& page);

    const std::vector<PickerRow>& Rows() const { return rows_; }
    void SetChecked(size_t row, bool checked);
    // The materials of `draft` as read; the row keeps its material where the list still holds it.
    void SetMaterials(std::string_view draft, std::vector<std::string> materials);
    // An entry of the row's material list; ignored while the list is unknown or for an entry outside it.
    void ChooseMaterial(size_t row, int index);

    TemplateOrder order = TemplateOrder::Turns;
    uint32_t seed = 0;

    size_t CheckedCount() const;
    // The checked drafts in the draft box's order, with their materials, the order and the seed.
    TemplateChoice Choice() const;

private:
    PickerRow* Find(std::string_view draft);
    std::vector<PickerRow> rows_;
};

}  // namespace plemora
