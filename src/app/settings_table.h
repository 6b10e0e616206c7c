// Every key of the settings file, once: the window's controls (taken from the control table), the chosen
// template, the batch's limits and the services. The settings code reads and writes by these rows, and the
// README documents each of them.
#pragma once
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "foundation/controls.h"
#include "ui_driver/click_points.h"

namespace plemora {

enum class SettingType {
    Text,     // edit boxes: one line, "\r\n" kept as "><br><", '"' as "#引号"
    Flag,     // check boxes and radio buttons: 真 or 假
    Name,     // a name kept whatever it holds ("&#xHEX;" for what GBK cannot hold)
    Number,   // a whole number
    Seconds,  // whole seconds above 0
    Decimal,  // seconds, 0 or more, with up to six decimals
    Address,  // a host, address or key of a service
    Point,    // a recorded click point: "x,y,width,height", 96-DPI client point and client size; empty: none
};

struct SettingRow {
    std::string_view section;
    std::string_view key;
    SettingType type = SettingType::Text;
    std::string_view fallback;          // the value when the file has none
    std::string_view help;              // one line
    Control control = Control::主窗口;  // the control whose state it keeps, if any
};

// The file's sections.
inline constexpr std::string_view kEditBoxSection = "编辑框";
inline constexpr std::string_view kCheckBoxSection = "选择框";
inline constexpr std::string_view kRadioButtonSection = "单选框";
inline constexpr std::string_view kTemplateSection = "组合框";
inline constexpr std::string_view kSeveralTemplatesSection = "多个模板";
inline constexpr std::string_view kBatchSection = "批量";
inline constexpr std::string_view kServiceSection = "服务";
inline constexpr std::string_view kPointsSection = "坐标";
inline constexpr std::string_view kVariationSection = "每个视频不同";

inline constexpr std::string_view kTrueWord = "真";
inline constexpr std::string_view kFalseWord = "假";

namespace settings_detail {

// The log box tells what happened in one run: brought back at the next start it would speak of choices and
// problems long past.
constexpr std::string_view SectionOfControl(const ControlEntry& entry) {
    if (entry.id == Control::编辑框_显示日志) return {};
    switch (entry.kind) {
        case ControlKind::EditBox:
        case ControlKind::MultiEdit:
            return kEditBoxSection;
        case ControlKind::CheckBox:
            return kCheckBoxSection;
        case ControlKind::RadioButton:
            return kRadioButtonSection;
        default:
            return {};
    }
}

constexpr SettingRow ControlRow(const ControlEntry& entry) {
    const bool box = entry.kind == ControlKind::EditBox || entry.kind == ControlKind::MultiEdit;
    return {SectionOfControl(entry),
            entry.name,
            box ? SettingType::Text : SettingType::Flag,
            box ? entry.text : (entry.checked ? kTrueWord : kFalseWord),
            box ? std::string_view("the box's text") : entry.text,
            entry.id};
}

inline constexpr size_t kKeptControls = static_cast<size_t>(std::count_if(
    kControlTable.begin(), kControlTable.end(), [](const ControlEntry& c) { return !SectionOfControl(c).empty(); }));

}  // namespace settings_detail

// The kept controls, in window order: the order they are written in.
inline constexpr auto kControlSettings = [] {
    std::array<SettingRow, settings_detail::kKeptControls> rows{};
    size_t at = 0;
    for (const ControlEntry& entry : kControlTable) {
        if (!settings_detail::SectionOfControl(entry).empty()) rows[at++] = settings_detail::ControlRow(entry);
    }
    return rows;
}();

// [坐标]: a row for each click point, in the order they are recorded.
inline constexpr auto kPointSettings = [] {
    std::array<SettingRow, kClickPointCount> rows{};
    for (size_t i = 0; i < kClickPointCount; ++i)
        rows[i] = {kPointsSection, kClickPointEntries[i].key, SettingType::Point, "", kClickPointEntries[i].name};
    return rows;
}();

namespace setting {
inline constexpr SettingRow kDraft{kTemplateSection, NameOf(Control::组合框_草稿箱), SettingType::Name, "",
                                   "the template draft chosen", Control::组合框_草稿箱};
inline constexpr SettingRow kMaterial{kTemplateSection, NameOf(Control::组合框_待替换素材), SettingType::Name, "",
                                      "the material to replace, as listed", Control::组合框_待替换素材};
inline constexpr SettingRow kMaterialIndex{kTemplateSection, "组合框_待替换素材序号", SettingType::Number, "",
                                           "its place in the list of materials"};
inline constexpr SettingRow kOpenLimit{kBatchSection, "打开窗口超时秒数", SettingType::Seconds, "60",
                                       "the editing window after the draft's click, the export dialog after Ctrl+E"};
inline constexpr SettingRow kRecognitionLimit{kBatchSection, "字幕识别超时秒数", SettingType::Seconds, "600",
                                              "the editor's subtitle recognition"};
inline constexpr SettingRow kExportLimit{kBatchSection, "导出超时秒数", SettingType::Seconds, "3600",
                                         "the export, and the matting before it"};
inline constexpr SettingRow kCloseLimit{kBatchSection, "关闭窗口超时秒数", SettingType::Seconds, "60",
                                        "closing the editor's windows after each clip"};
inline constexpr SettingRow kEditorProgram{kBatchSection, "剪映程序", SettingType::Name, "",
                                           "the editor's program a restart starts; empty: the one found running"};
inline constexpr SettingRow kQuitLimit{kBatchSection, "关闭剪映等待秒数", SettingType::Seconds, "30",
                                       "a restart asks the editor to close, and ends it after this long"};
inline constexpr SettingRow kStartLimit{kBatchSection, "启动剪映超时秒数", SettingType::Seconds, "120",
                                        "the restarted editor's draft list"};
inline constexpr SettingRow kRestartEvery{kBatchSection, "每隔多少个视频重启剪映", SettingType::Number, "0",
                                          "a restart between clips after this many; 0: never"};
inline constexpr SettingRow kProductTolerance{kBatchSection, "成品时长误差秒数", SettingType::Decimal, "0.25",
                                              "how far a product's length may be from its clip's output length"};
inline constexpr SettingRow kBackgroundSeed{
    kBatchSection, "抠图背景种子", SettingType::Number, "",
    "0 to 4294967295: the matting batch draws its backgrounds as its dry run did"};
inline constexpr SettingRow kPace{kBatchSection, "节奏", SettingType::Name, "自动",
                                  "稳妥: the fixed waits whole; 自动: a settling wait ends once the editor's window is still"};
inline constexpr SettingRow kFailurePictures{kBatchSection, "失败截图", SettingType::Flag, kTrueWord,
                                            "a picture of the screen at each failed clip, in the day's log folder"};
// [多个模板]: a single-video batch over several templates. Lists are separated by "|", which no file or folder
// name holds.
inline constexpr SettingRow kChosenDrafts{kSeveralTemplatesSection, "模板", SettingType::Name, "",
                                          "the drafts a batch takes in turn or at random; fewer than two: none"};
inline constexpr SettingRow kChosenMaterials{kSeveralTemplatesSection, "待替换素材", SettingType::Name, "",
                                             "each one's material to replace, as listed"};
inline constexpr SettingRow kChosenMaterialIndexes{kSeveralTemplatesSection, "素材序号", SettingType::Name, "",
                                                   "each one's material's place in its list"};
inline constexpr SettingRow kTemplateOrder{kSeveralTemplatesSection, "顺序", SettingType::Name, "轮流", "轮流 or 随机"};
inline constexpr SettingRow kTemplateSeed{kSeveralTemplatesSection, "随机种子", SettingType::Number, "",
                                          "0 to 4294967295: what 随机 draws the clips' templates with"};
// [每个视频不同]: the single-video batch's variations; an empty value leaves that one off.
inline constexpr SettingRow kVaryMirror{kVariationSection, "镜像", SettingType::Number, "",
                                        "0 to 100: the share of the clips whose material is mirrored"};
inline constexpr SettingRow kVaryZoom{kVariationSection, "缩放", SettingType::Name, "",
                                      "two factors, 1.00-1.08: the material's zoom is drawn between them"};
inline constexpr SettingRow kVaryShift{kVariationSection, "位移", SettingType::Name, "",
                                       "0.03: the largest shift either way, never more than the zoom allows"};
inline constexpr SettingRow kVaryVolume{kVariationSection, "音量", SettingType::Name, "",
                                        "two factors, 0.80-1.00: the material's volume is drawn between them"};
inline constexpr SettingRow kVaryMusic{kVariationSection, "背景音乐", SettingType::Name, "",
                                       "a folder: each clip's music is drawn from it into the template's music track"};
inline constexpr SettingRow kVaryTexts{kVariationSection, "文案表", SettingType::Name, "",
                                       "a TXT (a line per clip) or CSV (file name, texts 1, 2, ...) file"};
inline constexpr SettingRow kVarySeed{kVariationSection, "种子", SettingType::Number, "",
                                      "0 to 4294967295: what every clip's variations are drawn with"};
// [服务]: the defaults come from the build configuration.
extern const SettingRow kComponentAddress;
extern const SettingRow kComponentDigest;
extern const SettingRow kUpdateHost;
extern const SettingRow kNotifyHost;
extern const SettingRow kNotifyRecipient;
extern const SettingRow kNotifyKey;
}  // namespace setting

// The whole file: the controls, then the chosen template, the batch, the services and the click points.
std::span<const SettingRow> SettingsTable();

}  // namespace plemora
