/*
 * Reads service settings by table row, with Setting choosing between the file's value and the
 * row's fallback. Each loader opens the file anew, so an edit counts from the next call.
 */
#include "app/service_settings.h"

#include "app/ini_file.h"
#include "app/settings_table.h"

namespace plemora {
namespace {

std::string Setting(const IniFile& file, const SettingRow& row) {
    const auto value = file.Get(row.section, row.key, 4096);
    // The fallback replaces a missing key only; a key present with an empty value yields an empty
    // string.
    return value ? *value : std::string(row.fallback);
}

}  // namespace

ComponentSource LoadComponentSource(std::string_view settingsFile) {
    const IniFile file = IniFile::Load(settingsFile);
    // Filled by position, so the order here must follow the struct's.
    return {Setting(file, setting::kComponentAddress), Setting(file, setting::kComponentDigest)};
}

std::string LoadUpdateHost(std::string_view settingsFile) {
    return Setting(IniFile::Load(settingsFile), setting::kUpdateHost);
}

FeedbackService LoadFeedbackService(std::string_view settingsFile) {
    const IniFile file = IniFile::Load(settingsFile);
    return {Setting(file, setting::kNotifyHost), Setting(file, setting::kNotifyRecipient),
            Setting(file, setting::kNotifyKey)};
}

}  // namespace plemora
