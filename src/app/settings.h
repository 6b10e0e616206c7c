// The user's choices kept across runs: every edit box, check box and radio button, by control name.
#pragma once
#include <string>
#include <string_view>

#include "foundation/main_view.h"

namespace plemora {

enum class SettingsGroup { EditBoxes, CheckBoxes, RadioButtons };

inline constexpr size_t kSettingsValueLimit = 10239;

// runFolder\data\setsoft.ini; creates the data folder when it is missing.
std::string SettingsFile(std::string_view runFolder);

// Edit-box texts are kept on one line: "\r\n" -> "><br><", '"' -> "#引号".
std::string EscapeEditText(std::string_view text);
std::string UnescapeEditText(std::string_view stored);

// Returns the number of controls of the group.
int SaveControlStates(MainView& view, std::string_view settingsFile, SettingsGroup group);
int LoadControlStates(MainView& view, std::string_view settingsFile, SettingsGroup group);

// Edit boxes, check boxes, radio buttons, in this order.
void SaveAllControlStates(MainView& view, std::string_view settingsFile);
// Edit boxes, then check boxes; radio buttons always start in their initial states.
void LoadStartupControlStates(MainView& view, std::string_view settingsFile);

}  // namespace plemora
