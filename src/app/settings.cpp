#include "app/settings.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/ini_file.h"
#include "app/settings_table.h"
#include "common/gbk.h"
#include "common/paths.h"
#include "common/text.h"
#include "foundation/controls.h"

namespace plemora {
namespace {

std::string_view SectionOf(SettingsGroup group) {
    switch (group) {
        case SettingsGroup::EditBoxes:
            return kEditBoxSection;
        case SettingsGroup::CheckBoxes:
            return kCheckBoxSection;
        case SettingsGroup::RadioButtons:
            return kRadioButtonSection;
    }
    return {};
}

// A text the program itself once put into a box, which a settings file may still hold.
bool IsRetiredDefault(Control id, std::string_view value) {
    return id == Control::编辑框_建议 && value == controls_text::kRetiredFeedbackForm;
}

// A name GBK cannot hold (an emoji in a draft's name) must still find its draft again: such characters, '&'
// itself, quotes, and blanks at either end (which the settings file trims) are kept as "&#xHEX;".
std::string KeepAnyCharacter(std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    std::string kept;
    for (size_t i = 0; i < wide.size();) {
        const bool pair = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
                          wide[i + 1] <= 0xDFFF;
        const size_t units = pair ? 2 : 1;
        const std::string one = Utf16ToUtf8(std::u16string_view(wide).substr(i, units));
        const uint32_t code =
            pair ? 0x10000 + ((uint32_t{wide[i]} - 0xD800) << 10) + (uint32_t{wide[i + 1]} - 0xDC00) : wide[i];
        const bool atEnd = i == 0 || i + units == wide.size();
        const bool blank = code == ' ' || code == '\t' || code == 0x3000;
        if (code == '&' || code == '"' || code == '\'' || (atEnd && blank) || GbkToUtf8(Utf8ToGbk(one)) != one) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "&#x%X;", static_cast<unsigned>(code));
            kept += hex;
        } else {
            kept += one;
        }
        i += units;
    }
    return kept;
}

std::string RestoreAnyCharacter(std::string_view kept) {
    std::string text;
    size_t at = 0;
    while (at < kept.size()) {
        const size_t start = kept.find("&#x", at);
        if (start == std::string_view::npos) {
            text += kept.substr(at);
            break;
        }
        text += kept.substr(at, start - at);
        const size_t end = kept.find(';', start);
        uint32_t code = 0;
        const char* digits = kept.data() + start + 3;
        const auto [stop, error] = end == std::string_view::npos
                                       ? std::from_chars_result{digits, std::errc::invalid_argument}
                                       : std::from_chars(digits, kept.data() + end, code, 16);
        // Not one of ours: kept as it stands, and what follows is read on.
        if (error != std::errc() || stop != kept.data() + end || code == 0 || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            text += "&#x";
            at = start + 3;
            continue;
        }
        std::u16string unit;
        if (code >= 0x10000) {
            unit = {static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)),
                    static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))};
        } else {
            unit = {static_cast<char16_t>(code)};
        }
        text += Utf16ToUtf8(unit);
        at = end + 1;
    }
    return text;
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
    for (const SettingRow& row : kControlSettings) {
        if (row.section != SectionOf(group)) continue;
        ++count;
        const std::string value = row.type == SettingType::Text
                                      ? EscapeEditText(view.Text(row.control))
                                      : std::string(view.IsChecked(row.control) ? kTrueWord : kFalseWord);
        file.Set(row.section, row.key, value);
    }
    // A read-only program folder makes this fail; nothing is reported, as with the system's writer.
    file.Save(settingsFile);
    return count;
}

int LoadControlStates(MainView& view, std::string_view settingsFile, SettingsGroup group) {
    const IniFile file = IniFile::Load(settingsFile);
    int count = 0;
    for (const SettingRow& row : kControlSettings) {
        if (row.section != SectionOf(group)) continue;
        ++count;
        const auto value = file.Get(row.section, row.key, kSettingsValueLimit);
        if (!value || value->empty()) continue;
        if (row.type == SettingType::Text) {
            const std::string text = UnescapeEditText(*value);
            if (!IsRetiredDefault(row.control, text)) view.SetText(row.control, text);
        } else {
            view.SetChecked(row.control, *value != kFalseWord);
        }
    }
    return count;
}

void SaveAllControlStates(MainView& view, std::string_view settingsFile) {
    SaveControlStates(view, settingsFile, SettingsGroup::EditBoxes);
    SaveControlStates(view, settingsFile, SettingsGroup::CheckBoxes);
    SaveControlStates(view, settingsFile, SettingsGroup::RadioButtons);
    SaveChosenTemplate(view, settingsFile);
}

void SaveChosenTemplate(MainView& view, std::string_view settingsFile) {
    const std::string draft = view.Text(Control::组合框_草稿箱);
    // Nothing chosen yet (the start is still reading the draft box): what was kept stays kept.
    if (draft.empty()) return;
    IniFile file = IniFile::Load(settingsFile);
    const auto write = [&](const SettingRow& row, std::string_view value) { file.Set(row.section, row.key, value); };
    write(setting::kDraft, KeepAnyCharacter(draft));
    // No material listed (the draft not read yet, or still being read): the one kept stays kept.
    if (const std::string material = view.Text(Control::组合框_待替换素材); !material.empty()) {
        write(setting::kMaterial, KeepAnyCharacter(material));
        write(setting::kMaterialIndex, std::to_string(view.SelectedIndex(Control::组合框_待替换素材)));
    }
    file.Save(settingsFile);
}

KeptTemplate LoadKeptTemplate(std::string_view settingsFile) {
    const IniFile file = IniFile::Load(settingsFile);
    KeptTemplate kept;
    const auto read = [&](const SettingRow& row) {
        return RestoreAnyCharacter(file.Get(row.section, row.key, kSettingsValueLimit).value_or(""));
    };
    kept.draft = read(setting::kDraft);
    kept.material = read(setting::kMaterial);
    const std::string index = read(setting::kMaterialIndex);
    int parsed = -1;
    const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), parsed);
    if (error == std::errc() && end == index.data() + index.size()) kept.materialIndex = parsed;
    return kept;
}

namespace {

constexpr char kListSeparator = '|';

std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    for (size_t from = 0;;) {
        const size_t bar = text.find(kListSeparator, from);
        parts.emplace_back(text.substr(from, bar - from));
        if (bar == std::string_view::npos) return parts;
        from = bar + 1;
    }
}

template <typename Number>
std::optional<Number> WholeNumber(std::string_view text) {
    Number parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return parsed;
}

}  // namespace

void SaveTemplateChoice(std::string_view settingsFile, const TemplateChoice& choice) {
    std::string drafts, materials, indexes;
    for (const ChosenTemplate& chosen : choice.templates) {
        const bool first = &chosen == &choice.templates.front();
        drafts += (first ? "" : "|") + KeepAnyCharacter(chosen.draft);
        materials += (first ? "" : "|") + KeepAnyCharacter(chosen.material);
        indexes += (first ? "" : "|") + std::to_string(chosen.materialIndex);
    }
    IniFile file = IniFile::Load(settingsFile);
    const auto write = [&](const SettingRow& row, std::string_view value) { file.Set(row.section, row.key, value); };
    write(setting::kChosenDrafts, drafts);
    write(setting::kChosenMaterials, materials);
    write(setting::kChosenMaterialIndexes, indexes);
    write(setting::kTemplateOrder, OrderName(choice.order));
    write(setting::kTemplateSeed, std::to_string(choice.seed));
    file.Save(settingsFile);
}

TemplateChoice LoadTemplateChoice(std::string_view settingsFile) {
    const IniFile file = IniFile::Load(settingsFile);
    const auto read = [&](const SettingRow& row) {
        return file.Get(row.section, row.key, kSettingsValueLimit).value_or(std::string(row.fallback));
    };
    TemplateChoice choice;
    const std::vector<std::string> drafts = SplitList(read(setting::kChosenDrafts));
    const std::vector<std::string> materials = SplitList(read(setting::kChosenMaterials));
    const std::vector<std::string> indexes = SplitList(read(setting::kChosenMaterialIndexes));
    for (size_t i = 0; i < drafts.size(); ++i) {
        if (drafts[i].empty()) continue;
        ChosenTemplate chosen{.draft = RestoreAnyCharacter(drafts[i])};
        // A list cut short by hand loses only what is missing: the template then takes its first material.
        if (i < materials.size()) chosen.material = RestoreAnyCharacter(materials[i]);
        if (i < indexes.size()) chosen.materialIndex = WholeNumber<int>(indexes[i]).value_or(0);
        if (chosen.materialIndex < 0) chosen.materialIndex = 0;
        choice.templates.push_back(std::move(chosen));
    }
    choice.order = read(setting::kTemplateOrder) == kRandomOrderName ? TemplateOrder::Random : TemplateOrder::Turns;
    choice.seed = WholeNumber<uint32_t>(read(setting::kTemplateSeed)).value_or(0);
    return choice;
}

void LoadStartupControlStates(MainView& view, std::string_view settingsFile) {
    LoadControlStates(view, settingsFile, SettingsGroup::EditBoxes);
    LoadControlStates(view, settingsFile, SettingsGroup::CheckBoxes);
    LoadControlStates(view, settingsFile, SettingsGroup::RadioButtons);
}

WaitLimits LoadWaitLimits(std::string_view settingsFile) {
    const IniFile file = IniFile::Load(settingsFile);
    WaitLimits limits;
    const auto read = [&](const SettingRow& row, int& seconds) {
        const auto value = file.Get(row.section, row.key, 32);
        int parsed = 0;
        if (!value) return;
        const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), parsed);
        if (error == std::errc() && end == value->data() + value->size() && parsed > 0) seconds = parsed;
    };
    read(setting::kOpenLimit, limits.openSeconds);
    read(setting::kRecognitionLimit, limits.recognitionSeconds);
    read(setting::kExportLimit, limits.exportSeconds);
    read(setting::kCloseLimit, limits.closeSeconds);
    return limits;
}

std::optional<uint32_t> LoadBackgroundSeed(std::string_view settingsFile) {
    const auto value =
        IniFile::Load(settingsFile).Get(setting::kBackgroundSeed.section, setting::kBackgroundSeed.key, 32);
    uint32_t seed = 0;
    if (!value || value->empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), seed);
    if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
    return seed;
}

}  // namespace plemora
