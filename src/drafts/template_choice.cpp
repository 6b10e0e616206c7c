#include "drafts/template_choice.h"

#include <algorithm>
#include <random>

namespace plemora {

std::string_view OrderName(TemplateOrder order) {
    return order == TemplateOrder::Random ? kRandomOrderName : kTurnsOrderName;
}

std::vector<size_t> AssignTemplates(TemplateOrder order, uint32_t seed, size_t clips, size_t templates) {
    std::vector<size_t> assigned(clips);
    if (templates == 0) return assigned;
    // The engine's numbers are the same everywhere; a library's distributions need not be, so the template is
    // taken from the number itself.
    std::mt19937 engine(seed);
    for (size_t i = 0; i < clips; ++i) {
        assigned[i] = order == TemplateOrder::Turns ? i % templates
                                                    : static_cast<size_t>((uint64_t{engine()} * templates) >> 32);
    }
    return assigned;
}

int FindMaterial(const std::vector<std::string>& materials, std::string_view material, int index) {
    // Without its text (a hand-written settings file) the place is all there is to go by.
    if (index >= 0 && index < static_cast<int>(materials.size()) &&
        (material.empty() || materials[static_cast<size_t>(index)] == material))
        return index;
    const auto found = std::find(materials.begin(), materials.end(), material);
    return found == materials.end() ? 0 : static_cast<int>(found - materials.begin());
}

}  // namespace plemora
