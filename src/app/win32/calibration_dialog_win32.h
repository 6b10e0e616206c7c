// "校准点击位置…": the modal dialog that lists every point the scripts click, with the value in use, and records
// them from the user's own clicks in the editor while a small window in front says which click comes next.
// Each point recorded goes into the settings file at once.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace plemora {

inline constexpr std::string_view kCalibrationDialogTitle = "校准点击位置";
// The hint's window class; its title is the hint's text.
inline constexpr wchar_t kCalibrationHintClass[] = L"PlemoraCalibrationHint";

enum CalibrationDialogItem : int {
    kCalibrationClose = IDCANCEL,
    kCalibrationText = 100,
    kCalibrationList,
    kCalibrationRecordAll,
    kCalibrationRecordOne,
    kCalibrationDefaults,
    kCalibrationState,
};

struct CalibrationDialogInput {
    std::string settingsFile;
    UINT dpi = 96;
    // Tests: receives what would be a message box.
    std::function<void(std::string_view)> tell;
};

void RunCalibrationDialog(HWND owner, const CalibrationDialogInput& input);

}  // namespace plemora
