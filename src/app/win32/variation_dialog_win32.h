// "每个视频不同…": the modal dialog of the single-video batch's variations and their seed. Built in code, laid out
// at the main window's DPI, as "多个模板…" is.
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string_view>

#include "app/variation_form.h"

namespace plemora {

// The dialog's items, for the keyboard's order and for tests.
enum VariationDialogItem : int {
    kVariationDialogOk = IDOK,
    kVariationDialogCancel = IDCANCEL,
    kVariationDialogText = 200,
    kVariationDialogMirror,
    kVariationDialogMirrorText,
    kVariationDialogMirrorUnit,
    kVariationDialogZoom,
    kVariationDialogZoomText,
    kVariationDialogShift,
    kVariationDialogShiftText,
    kVariationDialogShiftUnit,
    kVariationDialogVolume,
    kVariationDialogVolumeText,
    kVariationDialogMusic,
    kVariationDialogMusicFolder,
    kVariationDialogTexts,
    kVariationDialogTextsFile,
    kVariationDialogSeedLabel,
    kVariationDialogSeed,
    kVariationDialogNewSeed,
};

struct VariationDialogInput {
    VariationChoices current;
    UINT dpi = 96;
    // Tests: receives what would be a message box.
    std::function<void(std::string_view)> tell;
};

// The choices made, or nullopt when the user cancelled.
std::optional<VariationChoices> RunVariationDialog(HWND owner, const VariationDialogInput& input);

}  // namespace plemora
