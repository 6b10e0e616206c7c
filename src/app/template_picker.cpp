/*
 * Turns what the user types and ticks into a TemplateChoice, and a TemplateChoice back into rows
 * or a one-line summary. The constructor fills the rows from the current choice or, failing that,
 * from the page's template; SetChecked, SetMaterials and ChooseMaterial then edit them, and Choice
 * reads them out without changing them. Material lists arrive later through SetMaterials, so until
 * then a row carries just the material name and index it was given. Edits whose row number or
 * draft name matches nothing are ignored.
 */
#include "app/template_picker.h"

#include <charconv>

namespace plemora {

std::optional<uint32_t> ParseSeed(std::string_view typed) {
    const size_t first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    // The text holds at least one non-space by now, so find_last_not_of finds one too: for "  42 "
    // first is 2 and the last is 3, a length of 2.
    typed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    // from_chars takes no sign, but would take "-0": a seed is only digits.
    if (typed.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    uint32_t seed = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), seed);
    // 4294967296 passes the digits test but does not fit 32 bits; from_chars reports that as an
    // error, so it is refused rather than wrapped to 0.
    if (error != std::errc() || end != typed.data() + typed.size()) return std::nullopt;
    return seed;
}

namespace {

// Columns of UTF-8 text as a proportional font draws it, near enough: ASCII one, anything else two.
size_t Columns(std::string_view text) {
    size_t columns = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            ++columns;
        } else if ((byte & 0xC0) != 0x80) {
            // Bytes of the form 10xxxxxx continue a character and add nothing, so the three bytes
            // of "等" count once, as two columns.
            columns += 2;
        }
    }
    return columns;
}

// The longest head of `text` within `columns`, cut between characters.
std::string_view HeadWithin(std::string_view text, size_t columns) {
    size_t used = 0, end = 0;
    for (size_t i = 0; i < text.size();) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        used += static_cast<unsigned char>(text[i]) < 0x80 ? 1 : 2;
        // Leaving before `end` moves drops the whole character that does not fit: "a字b" within 2
        // columns gives "a", since 字 would bring `used` to 3. The result is a view into the
        // caller's text.
        if (used > columns) break;
        end = i = next;
    }
    return text.substr(0, end);
}

}  // namespace

std::string SeveralTemplatesLine(const TemplateChoice& choice, size_t columns) {
    if (!choice.Several()) return {};
    constexpr std::string_view kSeparator = "、", kMore = " 等", kCut = "…";
    std::string line = "已选 " + std::to_string(choice.templates.size()) + " 个模板：";
    size_t used = Columns(line);
    for (size_t i = 0; i < choice.templates.size(); ++i) {
        const std::string& name = choice.templates[i].draft;
        const size_t separator = i == 0 ? 0 : Columns(kSeparator);
        // Room is kept for "等" while names are left to say.
        const size_t more = i + 1 == choice.templates.size() ? 0 : Columns(kMore);
        // With names A, B, C and 20 columns the opening words take 15. A fits as 15 + 1 + 3 for "
        // 等"; B does not, as 16 + 2 + 1 + 3 = 22, so the line ends in "A 等" at 19.
        if (used + separator + Columns(name) + more <= columns) {
            if (i > 0) line += kSeparator;
            line += name;
            used += separator + Columns(name);
            continue;
        }
        if (i == 0) {  // never a line of no name at all; a choice has two or more, so "等" follows
            // Compared before subtracting, because size_t would wrap round below zero. With 25
            // columns and 15 used, "…" takes 2 and " 等" 3, which leaves 5 for the head of the
            // name.
            const size_t room = columns > used + Columns(kCut) + more ? columns - used - Columns(kCut) - more : 0;
            line.append(HeadWithin(name, room)).append(kCut);
        }
        return line.append(kMore);
    }
    return line;
}

TemplatePicker::TemplatePicker(std::vector<std::string> drafts, const TemplateChoice& current,
                               const PageTemplate& page) {
    rows_.reserve(drafts.size());
    for (std::string& draft : drafts) rows_.push_back({.draft = std::move(draft)});
    if (current.Several()) {
        for (const ChosenTemplate& chosen : current.templates) {
            if (PickerRow* row = Find(chosen.draft)) {
                row->checked = true;
                row->material = chosen.material;
                row->materialIndex = chosen.materialIndex;
            }
        }
        order = current.order;
        seed = current.seed;
    } else if (PickerRow* row = Find(page.draft)) {
        row->checked = true;
        row->material = page.material;
        // The index goes with a material name; without one it is reset to 0.
        row->materialIndex = page.material.empty() ? 0 : page.materialIndex;
    }
}

PickerRow* TemplatePicker::Find(std::string_view draft) {
    // The first row wins if two share a name, and an empty name matches none. The pointer aims
    // into rows_, which keeps its size once the constructor has filled it.
    for (PickerRow& row : rows_)
        if (!draft.empty() && row.draft == draft) return &row;
    return nullptr;
}

void TemplatePicker::SetChecked(size_t row, bool checked) {
    if (row < rows_.size()) rows_[row].checked = checked;
}

void TemplatePicker::SetMaterials(std::string_view draft, std::vector<std::string> materials) {
    PickerRow* row = Find(draft);
    if (!row) return;
    if (!materials.empty()) {
        // The result indexes the list unchecked, so FindMaterial has to return a position inside
        // it. The name is then rewritten from the list, which keeps name and index in step.
        row->materialIndex = FindMaterial(materials, row->material, row->materialIndex);
        row->material = materials[static_cast<size_t>(row->materialIndex)];
    }
    // An empty list is stored too: it marks the draft as tried, unlike nullopt, and the row keeps
    // its earlier material and index.
    row->materials = std::move(materials);
}

void TemplatePicker::ChooseMaterial(size_t row, int index) {
    if (row >= rows_.size() || !rows_[row].materials) return;
    const std::vector<std::string>& materials = *rows_[row].materials;
    if (index < 0 || index >= static_cast<int>(materials.size())) return;
    rows_[row].materialIndex = index;
    rows_[row].material = materials[static_cast<size_t>(index)];
}

size_t TemplatePicker::CheckedCount() const {
    size_t count = 0;
    for (const PickerRow& row : rows_) count += row.checked ? 1 : 0;
    return count;
}

TemplateChoice TemplatePicker::Choice() const {
    TemplateChoice choice;
    for (const PickerRow& row : rows_) {
        if (row.checked) choice.templates.push_back({row.draft, row.material, row.materialIndex});
    }
    choice.order = order;
    choice.seed = seed;
    return choice;
}

}  // namespace plemora
