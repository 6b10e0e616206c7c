#include "app/settings.h"

#include <charconv>

#include "app/ini_file.h"
#include "common/paths.h"
#include "common/text.h"
#include "foundation/controls.h"

namespace plemora {
namespace {

constexpr std::string_view kTrue = "真";
constexpr std::string_view kFalse = "假";

bool InGroup(ControlKind kind, SettingsGroup group) {
    switch (group) {
        case SettingsGroup::EditBoxes:
            return kind == ControlKind::EditBox || kind == ControlKind::MultiEdit;
        case SettingsGroup::CheckBoxes:
            return kind == ControlKind::CheckBox;
        case SettingsGroup::RadioButtons:
            return kind == ControlKind::RadioButton;
    }
    return false;
}

std::string_view SectionOf(SettingsGroup group) {
    switch (group) {
        case SettingsGroup::EditBoxes:
            return "编辑框";
        case SettingsGroup::CheckBoxes:
            return "选择框";
        case SettingsGroup::RadioButtons:
            return "单选框";
    }
    return {};
}

}  // namespace

std::string SettingsFile(std::string_view runFolder) {
    const std::string data = JoinPath(runFolder, "data");
    if (!IsDirectory(data)) CreateDirectoryTree(data);
    return JoinPath(data, "setsoft.ini");
}

std::string EscapeEditText(std::string_view text) {
    return ReplaceAll(ReplaceAll(text, "\r\n", "><br><"), "\"", "#引号");
}

std::string UnescapeEditText(std::string_view stored) {
    return ReplaceAll(ReplaceAll(stored, "><br><", "\r\n"), "#引号", "\"");
}

int SaveControlStates(MainView& view, std::string_view settingsFile, SettingsGroup group) {
    IniFile file = IniFile::Load(settingsFile);
    int count = 0;
    for (const ControlSpec& entry : MainControls()) {
        if (!InGroup(entry.kind, group)) continue;
        ++count;
        const std::string value = group == SettingsGroup::EditBoxes
                                      ? EscapeEditText(view.Text(entry.id))
                                      : std::string(view.IsChecked(entry.id) ? kTrue : kFalse);
        file.Set(SectionOf(group), entry.name, value);
    }
    // A read-only program folder makes this fail; nothing is reported, as with the system's writer.
    file.Save(settingsFile);
    return count;
}

int LoadControlStates(MainView& view, std::string_view settingsFile, SettingsGroup group) {
    const IniFile file = IniFile::Load(settingsFile);
    int count = 0;
    for (const ControlSpec& entry : MainControls()) {
        if (!InGroup(entry.kind, group)) continue;
        ++count;
        const auto value = file.Get(SectionOf(group), entry.name, kSettingsValueLimit);
        if (!value || value->empty()) continue;
        if (group == SettingsGroup::EditBoxes) {
            view.SetText(entry.id, UnescapeEditText(*value));
        } else {
            view.SetChecked(entry.id, *value != kFalse);
        }
    }
    return count;
}

void SaveAllControlStates(MainView& view, std::string_view settingsFile) {
    SaveControlStates(view, settingsFile, SettingsGroup::EditBoxes);
    SaveControlStates(view, settingsFile, SettingsGroup::CheckBoxes);
    SaveControlStates(view, settingsFile, SettingsGroup::RadioButtons);
}

void LoadStartupControlStates(MainView& view, std::string_view settingsFile) {
    LoadControlStates(view, settingsFile, SettingsGroup::EditBoxes);
    LoadControlStates(view, settingsFile, SettingsGroup::CheckBoxes);
    LoadControlStates(view, settingsFile, SettingsGroup::RadioButtons);
}

WaitLimits LoadWaitLimits(std::string_view settingsFile) {
    const IniFile file = IniFile::Load(settingsFile);
    WaitLimits limits;
    const auto read = [&](std::string_view key, int& seconds) {
        const auto value = file.Get(kBatchSection, key, 32);
        int parsed = 0;
        if (!value) return;
        const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), parsed);
        if (error == std::errc() && end == value->data() + value->size() && parsed > 0) seconds = parsed;
    };
    read(kOpenLimitKey, limits.openSeconds);
    read(kRecognitionLimitKey, limits.recognitionSeconds);
    read(kExportLimitKey, limits.exportSeconds);
    read(kCloseLimitKey, limits.closeSeconds);
    return limits;
}

}  // namespace plemora
