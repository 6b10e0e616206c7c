// The user's choices kept across runs: every edit box but the log box, every check box and radio button, by
// control name; the chosen template draft and material, the several templates; the batch's limits and the
// services.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ini_file.h"
#include "app/settings_table.h"
#include "batch/batch_runs.h"
#include "batch/probe_tool.h"
#include "drafts/clip_variation.h"
#include "drafts/template_commands.h"
#include "foundation/main_view.h"
#include "net/feedback.h"
#include "ui_driver/editor_scripts.h"

namespace plemora {

inline constexpr size_t kSettingsValueLimit = 10239;

// runFolder\data\setsoft.ini; creates the data folder when it is missing.
std::string SettingsFile(std::string_view runFolder);

// Edit-box texts are kept on one line: "\r\n" -> "><br><", '"' -> "#引号".
std::string EscapeEditText(std::string_view text);
std::string UnescapeEditText(std::string_view stored);

// Edit boxes, check boxes, radio buttons and the chosen template, in this order, read and written once.
void SaveAllControlStates(MainView& view, std::string_view settingsFile);
// Section [组合框]: the draft of 组合框_草稿箱 and the entry of 组合框_待替换素材, when a draft is chosen.
void SaveChosenTemplate(MainView& view, std::string_view settingsFile);
// Section [多个模板]: the templates of a batch over several, their materials, the order and the seed.
void SaveTemplateChoice(std::string_view settingsFile, const TemplateChoice& choice);
// Section [坐标]: every point, an empty value for one not recorded.
void SaveClickPoints(std::string_view settingsFile, const ClickPoints& points);
// Section [每个视频不同]: the variations and their seed.
void SaveVariations(std::string_view settingsFile, const VariationChoices& choices);
// All of the above, read and written once: what 保存设置 and the window's close keep.
void SaveSettings(MainView& view, const TemplateChoice& choice, std::string_view settingsFile);

// A kept control's state as the file holds it.
struct ControlSetting {
    Control control = Control::主窗口;
    SettingType type = SettingType::Text;  // Text for edit boxes, Flag for the others
    std::string text;
    bool checked = false;
};

// Everything the file keeps, typed; what it lacks, or holds in a form that cannot be read, is the table's default.
struct Settings {
    // The controls the file has a value for, edit boxes first, then check boxes, then radio buttons: the order
    // they are applied in. The log box is never among them, nor a text the program itself once put in a box.
    std::vector<ControlSetting> controls;
    KeptTemplate keptTemplate;
    // Without [多个模板] (a settings file of one template) the choice has no templates, and the page's own draft
    // serves.
    TemplateChoice templates;
    // How long a batch waits for the editor: [批量], whole seconds above 0.
    WaitLimits limits{};
    // How a batch brings a lost editor back: [批量] too.
    RestartLimits restart{};
    // How far a product's length may be from its clip's output length, in µs: [批量] 成品时长误差秒数.
    int64_t exportToleranceUs = 0;
    // Matting: the seed its background pictures are drawn with; none, or one that is not a whole number from 0 to
    // 4294967295, draws afresh for every batch.
    std::optional<uint32_t> backgroundSeed;
    // A picture of the screen at each failed clip of a single-video or matting batch.
    bool failurePictures{};
    // [每个视频不同]: the choices of "每个视频不同…", their music and texts not read yet.
    VariationChoices variations;
    // [服务]: never shown or logged.
    ComponentSource component;
    std::string updateHost;
    FeedbackService feedback;
    // [坐标]: the points recorded on this PC; a key without a value that reads is the 2.3.0 point.
    ClickPoints points;
};

// The file read once; a missing one gives DefaultSettings().
Settings LoadSettings(std::string_view settingsFile);
Settings DefaultSettings();

// Sets the controls the settings have a value for; the others keep theirs.
void ApplyControlStates(MainView& view, const Settings& settings);

inline constexpr std::string_view kOpenLimitKey = setting::kOpenLimit.key;
inline constexpr std::string_view kRecognitionLimitKey = setting::kRecognitionLimit.key;
inline constexpr std::string_view kExportLimitKey = setting::kExportLimit.key;
inline constexpr std::string_view kCloseLimitKey = setting::kCloseLimit.key;
inline constexpr std::string_view kProductToleranceKey = setting::kProductTolerance.key;
inline constexpr std::string_view kBackgroundSeedKey = setting::kBackgroundSeed.key;

}  // namespace plemora
