// "多个模板…": the modal dialog where the user checks the templates of a single-video batch, the material each
// replaces, the order and the seed. Built in code, laid out at the main window's DPI.
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/template_picker.h"

namespace plemora {

inline constexpr std::string_view kTemplateDialogTitle = "多个模板";

// The dialog's items, for the keyboard's order and for tests.
enum TemplateDialogItem : int {
    kTemplateDialogOk = IDOK,
    kTemplateDialogCancel = IDCANCEL,
    kTemplateDialogText = 100,
    kTemplateDialogList,
    kTemplateDialogMaterialLabel,
    kTemplateDialogMaterials,
    kTemplateDialogOrderLabel,
    kTemplateDialogTurns,
    kTemplateDialogRandom,
    kTemplateDialogSeedLabel,
    kTemplateDialogSeed,
    kTemplateDialogNewSeed,
};

struct TemplateDialogInput {
    std::vector<std::string> drafts;  // the draft box, as 组合框_草稿箱 lists it
    TemplateChoice current;
    PageTemplate page;
    std::string draftRoot;  // where the materials of a draft are read, on a worker
    UINT dpi = 96;
    // Tests: receives what would be a message box.
    std::function<void(std::string_view)> tell;
};

// The choice made, or nullopt when the user cancelled.
std::optional<TemplateChoice> RunTemplateDialog(HWND owner, const TemplateDialogInput& input);

}  // namespace plemora
