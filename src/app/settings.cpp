/*
 * Moves settings between the INI file, the window's controls and the Settings structure. Saves go
 * through Update, which loads the file as it is now, changes some rows and writes it back, so the
 * other rows survive. Loading walks the settings table once and sends a row to the click points,
 * to the kept controls or to its reader in kFields; the template lists are joined after the walk,
 * when all three are known. ApplyControlStates is a separate step that puts the loaded control
 * values into the window. Texts the file format would damage are escaped on saving and restored on
 * loading, so both directions must change together.
 */
#include "app/settings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iterator>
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

// A text the program itself once put into a box, which a settings file may still hold.
bool IsRetiredDefault(Control id, std::string_view value) {
    // On a match ControlOf drops the row, so the old text is not put back into the box.
    return id == Control::编辑框_建议 && value == controls_text::kRetiredFeedbackForm;
}

// A name GBK cannot hold (an emoji in a draft's name) must still find its draft again: such characters, '&'
// itself, quotes, and blanks at either end (which the settings file trims) are kept as "&#xHEX;".
std::string KeepAnyCharacter(std::string_view text) {
    // UTF-16 is used so that a character is one unit or one surrogate pair, and its code is easy
    // to compute.
    const std::u16string wide = Utf8ToUtf16(text);
    std::string kept;
    for (size_t i = 0; i < wide.size();) {
        const bool pair = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
                          wide[i + 1] <= 0xDFFF;
        const size_t units = pair ? 2 : 1;
        const std::string one = Utf16ToUtf8(std::u16string_view(wide).substr(i, units));
        // For the pair D83D DE00: 0x3D shifted left by 10 is 0xF400, plus 0x200 and 0x10000 gives
        // 0x1F600, kept as "&#x1F600;".
        const uint32_t code =
            pair ? 0x10000 + ((uint32_t{wide[i]} - 0xD800) << 10) + (uint32_t{wide[i + 1]} - 0xDC00) : wide[i];
        // A blank inside the text stays plain; a text of one character is at both ends at once.
        const bool atEnd = i == 0 || i + units == wide.size();
        const bool blank = code == ' ' || code == '\t' || code == 0x3000;
        // The last test converts to GBK and back: a character that does not return unchanged would
        // be lost in the file. Escaping '&' keeps a name that already contains "&#x41;" intact: it
        // is stored as "&#x26;#x41;" and restored to what it was.
        if (code == '&' || code == '"' || code == '\'' || (atEnd && blank) || GbkToUtf8(Utf8ToGbk(one)) != one) {
            // The longest form, "&#x10FFFF;", takes 11 bytes with its terminator.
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

// The reverse of KeepAnyCharacter. Text without "&#x" passes through unchanged, so plain values
// can be given to it as well.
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
        // Without a closing ';' there is no end to parse up to, so an error is made up and the
        // check below handles both cases.
        const auto [stop, error] = end == std::string_view::npos
                                       ? std::from_chars_result{digits, std::errc::invalid_argument}
                                       : std::from_chars(digits, kept.data() + end, code, 16);
        // Not one of ours: kept as it stands, and what follows is read on.
        if (error != std::errc() || stop != kept.data() + end || code == 0 || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            // Only the three characters of the mark are passed over. Staying at start would find
            // the same mark again and never end.
            text += "&#x";
            at = start + 3;
            continue;
        }
        std::u16string unit;
        if (code >= 0x10000) {
            // Splits the code back into its pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits
            // give D83D and whose low ten bits give DE00.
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
    // The path is returned even when the folder could not be created; loading from it then yields
    // an empty file, and the defaults apply.
    return JoinPath(data, "setsoft.ini");
}

// An entry is a single line, so a line break inside a value would cut it in two: "a\r\nb" is
// stored as "a><br><b". Quotes are replaced because IniFile::Get strips a surrounding pair.
std::string EscapeEditText(std::string_view text) {
    return ReplaceAll(ReplaceAll(text, "\r\n", "><br><"), "\"", "#引号");
}

std::string UnescapeEditText(std::string_view stored) {
    return ReplaceAll(ReplaceAll(stored, "><br><", "\r\n"), "#引号", "\"");
}

namespace {

// The kept controls' sections, in the order they are written and applied.
constexpr std::string_view kControlSections[] = {kEditBoxSection, kCheckBoxSection, kRadioButtonSection};

constexpr char kListSeparator = '|';

// Empty text gives no parts, but empty parts between bars are kept: "a||b" gives three. The lists
// of templates are matched by position, so dropping one would shift the rest.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    for (size_t from = 0;;) {
        const size_t bar = text.find(kListSeparator, from);
        // On the last part bar is npos and the length is far too large; substr cuts it to what
        // remains.
        parts.emplace_back(text.substr(from, bar - from));
        if (bar == std::string_view::npos) return parts;
        from = bar + 1;
    }
}

// The whole text must be the number: "5x", " 5", "+5", an empty text and a value too large for the
// type all give nothing. An unsigned type also refuses "-1".
template <typename Number>
std::optional<Number> WholeNumber(std::string_view text) {
    Number parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return parsed;
}

// Rows of other sections are skipped, so the caller decides the order in which new sections are
// added to a fresh file.
void SetControlStates(IniFile& file, MainView& view, std::string_view section) {
    for (const SettingRow& row : kControlSettings) {
        if (row.section != section) continue;
        const std::string value = row.type == SettingType::Text
                                      ? EscapeEditText(view.Text(row.control))
                                      : std::string(view.IsChecked(row.control) ? kTrueWord : kFalseWord);
        file.Set(row.section, row.key, value);
    }
}

void SetChosenTemplate(IniFile& file, MainView& view) {
    const std::string draft = view.Text(Control::组合框_草稿箱);
    // Nothing chosen yet (the start is still reading the draft box): what was kept stays kept.
    if (draft.empty()) return;
    const auto write = [&](const SettingRow& row, std::string_view value) { file.Set(row.section, row.key, value); };
    write(setting::kDraft, KeepAnyCharacter(draft));
    // No material listed (the draft not read yet, or still being read): the one kept stays kept.
    if (const std::string material = view.Text(Control::组合框_待替换素材); !material.empty()) {
        write(setting::kMaterial, KeepAnyCharacter(material));
        // Written together with the name and under the same condition, so that the two rows
        // describe the same material.
        write(setting::kMaterialIndex, std::to_string(view.SelectedIndex(Control::组合框_待替换素材)));
    }
}

void SetAllControlStates(IniFile& file, MainView& view) {
    for (const std::string_view section : kControlSections) SetControlStates(file, view, section);
    SetChosenTemplate(file, view);
}

// The templates become three parallel lists. Drafts A and B with materials x and y at 0 and 2 are
// stored as "A|B", "x|y" and "0|2". An empty choice writes empty lists, which SplitList reads back
// as no templates.
void SetTemplateChoice(IniFile& file, const TemplateChoice& choice) {
    std::string drafts, materials, indexes;
    for (const ChosenTemplate& chosen : choice.templates) {
        // Comparing addresses finds the first element, which gets no separator before it. It works
        // only while the loop variable is a reference; a copy would have another address.
        if (&chosen != &choice.templates.front()) {
            drafts += kListSeparator;
            materials += kListSeparator;
            indexes += kListSeparator;
        }
        drafts += KeepAnyCharacter(chosen.draft);
        materials += KeepAnyCharacter(chosen.material);
        indexes += std::to_string(chosen.materialIndex);
    }
    const auto write = [&](const SettingRow& row, std::string_view value) { file.Set(row.section, row.key, value); };
    write(setting::kChosenDrafts, drafts);
    write(setting::kChosenMaterials, materials);
    write(setting::kChosenMaterialIndexes, indexes);
    write(setting::kTemplateOrder, OrderName(choice.order));
    write(setting::kTemplateSeed, std::to_string(choice.seed));
}

// A read-only program folder makes a save fail; nothing is reported, as with the system's writer.
template <typename Change>
void Update(std::string_view settingsFile, Change change) {
    // Loaded afresh for each change rather than kept in memory, so rows written by an earlier save
    // are not overwritten with old values.
    IniFile file = IniFile::Load(settingsFile);
    change(file);
    file.Save(settingsFile);
}

}  // namespace

void SaveAllControlStates(MainView& view, std::string_view settingsFile) {
    Update(settingsFile, [&](IniFile& file) { SetAllControlStates(file, view); });
}

void SaveChosenTemplate(MainView& view, std::string_view settingsFile) {
    // Nothing to write leaves the file untouched.
    if (view.Text(Control::组合框_草稿箱).empty()) return;
    Update(settingsFile, [&](IniFile& file) { SetChosenTemplate(file, view); });
}

// A choice that is off is written as an empty value, not left out. Otherwise the value of an
// earlier save would stay in the file and turn it on again at the next load.
void SaveVariations(std::string_view settingsFile, const VariationChoices& choices) {
    Update(settingsFile, [&](IniFile& file) {
        const auto write = [&](const SettingRow& row, std::string_view value) {
            file.Set(row.section, row.key, value);
        };
        write(setting::kVaryMirror, choices.mirrorPercent ? std::to_string(*choices.mirrorPercent) : "");
        write(setting::kVaryZoom, choices.zoom ? HundredthsRangeText(*choices.zoom) : "");
        write(setting::kVaryShift, choices.shift ? HundredthsFixed(*choices.shift) : "");
        write(setting::kVaryVolume, choices.volume ? HundredthsRangeText(*choices.volume) : "");
        // This row says both whether music is on and where it comes from, so the folder is not
        // kept while music is off.
        write(setting::kVaryMusic, choices.music ? KeepAnyCharacter(choices.musicFolder) : "");
        write(setting::kVaryTexts, KeepAnyCharacter(choices.textsFile));
        write(setting::kVarySeed, std::to_string(choices.seed));
    });
}

void SaveTemplateChoice(std::string_view settingsFile, const TemplateChoice& choice) {
    Update(settingsFile, [&](IniFile& file) { SetTemplateChoice(file, choice); });
}

void SaveClickPoints(std::string_view settingsFile, const ClickPoints& points) {
    Update(settingsFile, [&](IniFile& file) {
        for (const ClickPointEntry& entry : kClickPointEntries) {
            const auto& recorded = points[entry.id];
            // A point that is not recorded is written empty, which clears one stored before.
            file.Set(kPointsSection, entry.key, recorded ? PointValue(*recorded) : std::string());
        }
    });
}

// Both parts go into one load and one write of the file, instead of the two that separate saves
// would take.
void SaveSettings(MainView& view, const TemplateChoice& choice, std::string_view settingsFile) {
    Update(settingsFile, [&](IniFile& file) {
        SetAllControlStates(file, view);
        SetTemplateChoice(file, choice);
    });
}

namespace {

// A reading of the file in progress: the settings, and the rows that only together make one of them.
struct Reading {
    Settings settings;
    // The table walk delivers these one row at a time, so they wait here until
    // AssembleTemplateChoice can match them up.
    std::string drafts, materials, indexes;  // [多个模板]'s lists
};

// A limit must be above zero: "0", "-5" and "abc" all give the row's default.
int Seconds(std::string_view value, const SettingRow& row) {
    const std::optional<int> seconds = WholeNumber<int>(value);
    return seconds && *seconds > 0 ? *seconds : WholeNumber<int>(row.fallback).value_or(0);
}

// "0.25" as 250000 µs; nothing for a text that is not seconds with at most six decimals.
std::optional<int64_t> DecimalMicros(std::string_view value) {
    const size_t point = value.find('.');
    const std::string_view whole = value.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
    // Refuses ".5", "5." and more than six decimals, which microseconds could not hold.
    if (whole.empty() || fraction.size() > 6 || (point != std::string_view::npos && fraction.empty())) return std::nullopt;
    const std::optional<int64_t> seconds = WholeNumber<int64_t>(whole);
    // The cap of a million seconds keeps the product below far inside 64 bits. The digit test
    // catches "-0", which parses as 0 and would pass the range check.
    if (!seconds || *seconds < 0 || *seconds > 1'000'000 || whole.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // scale is the worth of the next decimal. For "0.25" the 2 adds 200000 and the 5 adds 50000,
    // which makes 250000.
    int64_t micros = *seconds * 1'000'000, scale = 100'000;
    for (const char c : fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        micros += (c - '0') * scale;
        scale /= 10;
    }
    return micros;
}

// Unlike Seconds, this accepts a zero from the file; the default is used only for text that does
// not parse.
int64_t Micros(std::string_view value, const SettingRow& row) {
    return DecimalMicros(value).value_or(DecimalMicros(row.fallback).value_or(0));
}

// Where each row of the table but the controls' goes, given the file's value or else the row's default.
struct Field {
    const SettingRow& row;
    // A plain function pointer: the readers capture nothing, which lets the table be a
    // compile-time constant.
    void (*read)(Reading&, std::string_view value);
};

// A reader must cope with any text, the empty one included. Several leave the member at its
// initial value when the text is not acceptable, which is how a damaged row turns a variation off.
constexpr Field kFields[] = {
    {setting::kDraft, [](Reading& r, std::string_view v) { r.settings.keptTemplate.draft = RestoreAnyCharacter(v); }},
    {setting::kMaterial,
     [](Reading& r, std::string_view v) { r.settings.keptTemplate.material = RestoreAnyCharacter(v); }},
    {setting::kMaterialIndex,
     [](Reading& r, std::string_view v) {
         // Plain digits pass through the restoring step unchanged. Text that is not a number
         // leaves the initial index.
         if (const auto index = WholeNumber<int>(RestoreAnyCharacter(v)))
             r.settings.keptTemplate.materialIndex = *index;
     }},
    {setting::kChosenDrafts, [](Reading& r, std::string_view v) { r.drafts = v; }},
    {setting::kChosenMaterials, [](Reading& r, std::string_view v) { r.materials = v; }},
    {setting::kChosenMaterialIndexes, [](Reading& r, std::string_view v) { r.indexes = v; }},
    {setting::kTemplateOrder,
     [](Reading& r, std::string_view v) {
         // Anything but the random name, an empty or unknown word included, means taking turns.
         r.settings.templates.order = v == kRandomOrderName ? TemplateOrder::Random : TemplateOrder::Turns;
     }},
    {setting::kTemplateSeed,
     [](Reading& r, std::string_view v) { r.settings.templates.seed = WholeNumber<uint32_t>(v).value_or(0); }},
    {setting::kOpenLimit,
     [](Reading& r, std::string_view v) { r.settings.limits.openSeconds = Seconds(v, setting::kOpenLimit); }},
    {setting::kRecognitionLimit,
     [](Reading& r, std::string_view v) {
         r.settings.limits.recognitionSeconds = Seconds(v, setting::kRecognitionLimit);
     }},
    {setting::kExportLimit,
     [](Reading& r, std::string_view v) { r.settings.limits.exportSeconds = Seconds(v, setting::kExportLimit); }},
    {setting::kCloseLimit,
     [](Reading& r, std::string_view v) { r.settings.limits.closeSeconds = Seconds(v, setting::kCloseLimit); }},
    {setting::kEditorProgram,
     [](Reading& r, std::string_view v) { r.settings.restart.program = RestoreAnyCharacter(v); }},
    {setting::kQuitLimit,
     [](Reading& r, std::string_view v) { r.settings.restart.closeSeconds = Seconds(v, setting::kQuitLimit); }},
    {setting::kStartLimit,
     [](Reading& r, std::string_view v) { r.settings.restart.startSeconds = Seconds(v, setting::kStartLimit); }},
    {setting::kRestartEvery,
     [](Reading& r, std::string_view v) {
         // Zero, negative and unreadable values give way to the table's default.
         const std::optional<int> every = WholeNumber<int>(v);
         r.settings.restart.everyClips =
             every && *every > 0 ? *every : WholeNumber<int>(setting::kRestartEvery.fallback).value_or(0);
     }},
    {setting::kProductTolerance,
     [](Reading& r, std::string_view v) { r.settings.exportToleranceUs = Micros(v, setting::kProductTolerance); }},
    {setting::kBackgroundSeed,
     [](Reading& r, std::string_view v) { r.settings.backgroundSeed = WholeNumber<uint32_t>(v); }},
    {setting::kFailurePictures, [](Reading& r, std::string_view v) { r.settings.failurePictures = v != kFalseWord; }},
    {setting::kPace,
     [](Reading& r, std::string_view v) { r.settings.limits.pace = v == kSteadyPaceName ? Pace::Steady : Pace::Auto; }},
    {setting::kVaryMirror,
     [](Reading& r, std::string_view v) {
         // Both ends are allowed, and 0 is a set value, different from unset. "101" leaves the
         // choice unset.
         if (const auto share = WholeNumber<int>(v); share && *share >= 0 && *share <= 100)
             r.settings.variations.mirrorPercent = *share;
     }},
    {setting::kVaryZoom,
     [](Reading& r, std::string_view v) {
         // The low end must reach 100 hundredths, which is 1.00; a range starting at 99 is dropped
         // whole.
         if (HundredthsRange range; ParseHundredthsRange(v, range) && range.low >= 100) r.settings.variations.zoom = range;
     }},
    {setting::kVaryShift,
     [](Reading& r, std::string_view v) {
         // A shift above 100 hundredths is dropped, not lowered to the limit.
         if (int shift = 0; ParseHundredths(v, shift) && shift <= 100) r.settings.variations.shift = shift;
     }},
    {setting::kVaryVolume,
     [](Reading& r, std::string_view v) {
         if (HundredthsRange range; ParseHundredthsRange(v, range)) r.settings.variations.volume = range;
     }},
    {setting::kVaryMusic,
     [](Reading& r, std::string_view v) {
         r.settings.variations.musicFolder = RestoreAnyCharacter(v);
         // The counterpart of SaveVariations, which writes an empty row when music is off.
         r.settings.variations.music = !v.empty();
     }},
    {setting::kVaryTexts, [](Reading& r, std::string_view v) { r.settings.variations.textsFile = RestoreAnyCharacter(v); }},
    {setting::kVarySeed,
     [](Reading& r, std::string_view v) { r.settings.variations.seed = WholeNumber<uint32_t>(v).value_or(0); }},
    {setting::kComponentAddress, [](Reading& r, std::string_view v) { r.settings.component.address = v; }},
    {setting::kComponentDigest, [](Reading& r, std::string_view v) { r.settings.component.sha256 = v; }},
    {setting::kUpdateHost, [](Reading& r, std::string_view v) { r.settings.updateHost = v; }},
    {setting::kNotifyHost, [](Reading& r, std::string_view v) { r.settings.feedback.host = v; }},
    {setting::kNotifyRecipient, [](Reading& r, std::string_view v) { r.settings.feedback.recipient = v; }},
    {setting::kNotifyKey, [](Reading& r, std::string_view v) { r.settings.feedback.key = v; }},
};

// The numbers of [批量] were always read into a small buffer (a path is not one of them), the services into a larger one: a value cut there
// reads as it always did.
size_t ReadLimit(const SettingRow& row) {
    // The limits count bytes of the stored GBK form, since IniFile::Get cuts before it converts.
    // Rows of type Name in this section are exempt because a path easily exceeds 32 bytes.
    if (row.section == kBatchSection && row.type != SettingType::Name) return 32;
    if (row.section == kServiceSection) return 4096;
    return kSettingsValueLimit;
}

// The place of a kept control's section among kControlSections; none for the other rows.
std::optional<size_t> ControlSectionOf(const SettingRow& row) {
    const auto found = std::find(std::begin(kControlSections), std::end(kControlSections), row.section);
    if (found == std::end(kControlSections)) return std::nullopt;
    return static_cast<size_t>(found - std::begin(kControlSections));
}

// Nothing is returned for a missing or empty row, and the control is then left as the window
// created it.
std::optional<ControlSetting> ControlOf(const SettingRow& row, const std::optional<std::string>& stored) {
    if (!stored || stored->empty()) return std::nullopt;
    ControlSetting control{.control = row.control, .type = row.type};
    if (row.type == SettingType::Text) {
        control.text = UnescapeEditText(*stored);
        if (IsRetiredDefault(row.control, control.text)) return std::nullopt;
    } else {
        // Any word other than the false one counts as checked.
        control.checked = *stored != kFalseWord;
    }
    return control;
}

void AssembleTemplateChoice(Reading& reading) {
    const std::vector<std::string> drafts = SplitList(reading.drafts);
    const std::vector<std::string> materials = SplitList(reading.materials);
    const std::vector<std::string> indexes = SplitList(reading.indexes);
    std::vector<ChosenTemplate>& templates = reading.settings.templates.templates;
    for (size_t i = 0; i < drafts.size(); ++i) {
        // Skips the entry but not its position, so the lists stay aligned: drafts "A||C" with
        // materials "x||z" give A with x and C with z.
        if (drafts[i].empty()) continue;
        ChosenTemplate chosen{.draft = RestoreAnyCharacter(drafts[i])};
        // A list cut short by hand loses only what is missing: the template then takes its first material.
        if (i < materials.size()) chosen.material = RestoreAnyCharacter(materials[i]);
        if (i < indexes.size()) chosen.materialIndex = WholeNumber<int>(indexes[i]).value_or(0);
        // A negative index, such as the -1 of a list with nothing selected, becomes the first
        // material.
        if (chosen.materialIndex < 0) chosen.materialIndex = 0;
        templates.push_back(std::move(chosen));
    }
}

Settings ReadSettings(const IniFile& file) {
    Reading reading;
    // Collected per section so that the final order follows kControlSections, whatever the order
    // of the table's rows.
    std::vector<ControlSetting> bySection[std::size(kControlSections)];
    for (const SettingRow& row : SettingsTable()) {
        const std::optional<std::string> stored = file.Get(row.section, row.key, ReadLimit(row));
        if (row.section == kPointsSection) {
            for (const ClickPointEntry& entry : kClickPointEntries) {
                // A missing row leaves the point at its initial state.
                if (entry.key == row.key && stored) reading.settings.points[entry.id] = ParsePointValue(*stored);
            }
            continue;
        }
        if (const auto section = ControlSectionOf(row)) {
            if (auto control = ControlOf(row, stored)) bySection[*section].push_back(std::move(*control));
            continue;
        }
        // Section and key are both compared, so equal keys in different sections stay apart. A row
        // without a reader is passed over.
        const auto field = std::find_if(std::begin(kFields), std::end(kFields), [&](const Field& f) {
            return f.row.section == row.section && f.row.key == row.key;
        });
        // The default stands in for a missing row only. An empty stored value reaches the reader
        // as it is; otherwise a variation that was switched off would come back with its default.
        if (field != std::end(kFields)) field->read(reading, stored ? std::string_view(*stored) : row.fallback);
    }
    for (std::vector<ControlSetting>& controls : bySection) {
        for (ControlSetting& control : controls) reading.settings.controls.push_back(std::move(control));
    }
    AssembleTemplateChoice(reading);
    // The move is explicit because a member of a local object would otherwise be copied on return.
    return std::move(reading.settings);
}

}  // namespace

Settings LoadSettings(std::string_view settingsFile) { return ReadSettings(IniFile::Load(settingsFile)); }

// An empty file makes every row missing, so the readers get the table's defaults. No control is
// listed, so applying the result changes nothing in the window.
Settings DefaultSettings() { return ReadSettings(IniFile()); }

// Only controls with a kept value are touched, in the order ReadSettings put them: edit boxes,
// check boxes, then radio buttons.
void ApplyControlStates(MainView& view, const Settings& settings) {
    for (const ControlSetting& control : settings.controls) {
        if (control.type == SettingType::Text) {
            view.SetText(control.control, control.text);
        } else {
            view.SetChecked(control.control, control.checked);
        }
    }
}

}  // namespace plemora
