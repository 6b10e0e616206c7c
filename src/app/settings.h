// The user's choices kept across runs: every edit box but the log box, every check box and radio button, by
// control name; and the chosen template draft and material.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings_table.h"
#include "drafts/template_commands.h"
#include "foundation/main_view.h"
#include "ui_driver/editor_scripts.h"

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

// Edit boxes, check boxes, radio buttons and the chosen template, in this order.
void SaveAllControlStates(MainView& view, std::string_view settingsFile);
// Section [组合框]: the draft of 组合框_草稿箱 and the entry of 组合框_待替换素材, when a draft is chosen.
void SaveChosenTemplate(MainView& view, std::string_view settingsFile);
KeptTemplate LoadKeptTemplate(std::string_view settingsFile);
// Section [多个模板]: the templates of a batch over several, their materials, the order and the seed; without
// them (a settings file of one template) the choice has no templates, and the page's own draft serves.
void SaveTemplateChoice(std::string_view settingsFile, const TemplateChoice& choice);
TemplateChoice LoadTemplateChoice(std::string_view settingsFile);

// Edit boxes, then check boxes, then radio buttons.
void LoadStartupControlStates(MainView& view, std::string_view settingsFile);

// How long a batch waits for the editor: section [批量], whole seconds; a missing or unusable value keeps
// its default.
inline constexpr std::string_view kOpenLimitKey = setting::kOpenLimit.key;
inline constexpr std::string_view kRecognitionLimitKey = setting::kRecognitionLimit.key;
inline constexpr std::string_view kExportLimitKey = setting::kExportLimit.key;
inline constexpr std::string_view kCloseLimitKey = setting::kCloseLimit.key;
WaitLimits LoadWaitLimits(std::string_view settingsFile);
// Matting: the seed its background pictures are drawn with, in [批量]; none, or one that is not a whole number
// from 0 to 4294967295, draws afresh for every batch.
inline constexpr std::string_view kBackgroundSeedKey = setting::kBackgroundSeed.key;
std::optional<uint32_t> LoadBackgroundSeed(std::string_view settingsFile);

}  // namespace plemora
