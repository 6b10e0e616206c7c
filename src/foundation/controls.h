// Every control of the main window, declared once as data, with the command each one gives. Creation,
// settings, name lookup and command dispatch walk this table; code names a control by its identifier in
// `Control` (Control::编辑框_单视频成品), which the compiler checks, never by a text.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plemora {

enum class ControlKind {
    Label,  // static text (also the "transparent" labels)
    Button,
    CheckBox,
    RadioButton,
    GroupBox,
    EditBox,    // single line
    MultiEdit,  // multi-line edit box
    ComboBox,   // drop-down list
    ListView,   // report-style list view
    TabControl,
    Picture,
    Balloon,  // balloon tip: no body in the window
    StatusBar,
};

// What the user asks for. A control's command runs when it is clicked (buttons, the cache label) or when an
// entry is chosen (the combo box of materials); the menu's entries give commands too.
enum class Command {
    None,
    RefreshDrafts,           // 刷新
    AnalyseTemplate,         // 读取数据：
    ChooseTemplates,         // 多个模板…: the templates of a single-video batch over several
    ChooseVariations,        // 每个视频不同…: the single-video batch's variations
    ChooseMaterial,          // an entry of 组合框_待替换素材
    ToggleSingleVideoBatch,  // 开始批量处理 / 停止
    PreviewSingleVideo,      // 预演 of the single-video page
    TrialSingleVideo,        // 单步试运行 of the single-video page
    CheckMattingTemplate,    // 检测模板
    ToggleMattingBatch,      // 开始抠图换背景 / 停止
    PreviewMatting,          // 预演 of the matting page
    TrialMatting,            // 单步试运行 of the matting page
    ExtractSubtitles,        // 提取所有字幕
    ToggleSubtitleBatch,     // 开始 / 停止 of the folder of recordings
    PickFolder,              // a "…" button: the system's folder picker for the box beside it
    ClearDraftBox,           // 清空草稿箱
    SaveSettings,            // 保存设置
    Close,                   // 关闭
    DownloadComponent,       // 下载组件
    ShowEditorDownload,      // 2.3.0版 剪映 下载
    CleanCache,              // 手动清理
    OpenCacheFolder,         // the cache folder label
    SubmitFeedback,          // 提交信息
    CalibrateClicks,         // 校准点击位置…: the points the scripts click, recorded in the user's editor
    OpenVideoTutorial,       // menu 视频教程
    OpenTextTutorial,        // menu 图文教程
};

struct Rect {
    int x, y, width, height;
};

namespace controls_text {
inline constexpr std::string_view kHelp =
    "1. 软件工作时，请不要让其他弹出窗口挡在剪映前面。建议安装一款能拦截弹窗的电脑安全软件。\r\n\r\n"
    "2. 本软件用你自己账户的权限运行就够了。它只在这些地方写文件：\r\n"
    "· 剪映的草稿文件夹：批量处理时改写选中的模板草稿。开始前在它旁边备份，结束时（做完、停止、出错都一样）"
    "按原样还原；程序被强行关掉的话，下次启动时还原。“清空草稿箱”在你确认后才删除草稿。\r\n"
    "· 保存文件夹：成品视频、批量报告-….csv 和 .html、预演-….html。以前留下的导出视频改名为 成品…、超时导出-…、"
    "遗留导出-… 或 待检查-…，不会删除。\r\n"
    "· 移动到文件夹：选了“移动到文件夹：”时，已经有成品的素材移到这里（框里空着时是 Plemora.exe 旁边的 "
    "已使用素材）。\r\n"
    "· 素材文件夹：选了“删除”时删除已经有成品的素材。字幕页把字幕文件存在录音或视频的旁边。\r\n"
    "· Plemora.exe 旁边的 data 文件夹：设置 data\\setsoft.ini；每日日志、模板分析、失败截图和单步试运行的画面在 data\\日志；"
    "保存文件夹写不进时，批量报告改存到 data\\报告。\r\n"
    "· Plemora.exe 旁边的 bin 文件夹：ffprobe.exe（配置了下载地址时自动下载到这里）。\r\n"
    "· 剪映的抠图缓存：只在“手动清理”或勾选了“自动清理缓存”时清空。\r\n"
    "每个素材的成品都要是它自己的导出、时长对得上，才算“成功”。\r\n\r\n"
    "3. 剪映会产生很多缓存文件，缓存目录显示在右下角，可以清空它来让剪映恢复初始状态。";
inline constexpr std::string_view kSubtitleHelp =
    "选择一个装有视频或音频的文件夹，软件会逐个识别其中的语音，并按上面选中的格式导出字幕。";
inline constexpr std::string_view kFeedbackForm =
    "软件有bug：\r\n\r\n\r\n"
    "我的建议：\r\n\r\n\r\n"
    "我有功能需求：\r\n\r\n\r\n\r\n"
    "（您提交的以上信息，会以弹窗的方式直接通知软件开发者）";
// What the form said before it had a box of its own for the contact: a settings file may still hold it.
inline constexpr std::string_view kRetiredFeedbackForm =
    "软件有bug：\r\n\r\n\r\n"
    "我的建议：\r\n\r\n\r\n"
    "我有功能需求：\r\n\r\n\r\n"
    "我的联系方式：QQ或微信 12345678\r\n\r\n\r\n\r\n"
    "（您提交的以上信息，会以弹窗的方式直接通知软件开发者）";
inline constexpr std::string_view kSingleVideoSteps =
    "步骤：选择草稿 → 读取数据 → 选择素材文件夹（右边填好保存文件夹）→ 开始批量处理";
inline constexpr std::string_view kLogHint = "读取数据后，这里显示模板的分析；处理中的提示也显示在这里。";
inline constexpr std::string_view kReplaceText =
    "模板内的文本替换成视频文件名（从头持续到尾部的文字，这个是特殊情况，不明白请勿勾选）";
inline constexpr std::string_view kFeedbackGroup =
    "意见建议、程序异常、功能需求 提交：(您的反馈会用弹出的方式直接通知开发者)";
}  // namespace controls_text

// In window order: settings are written in this order, and a container comes before what it holds.
// X(kind, name, container (主窗口: the main window), page (-1: none), x, y, width, height, text, checked, command)
// clang-format off
#define PLEMORA_CONTROLS(X)                                                                                        \
    X(StatusBar, 状态条1, 主窗口, -1, 0, 671, 1274, 20, "", false, None)                                           \
    X(TabControl, 高级选择夹1, 主窗口, -1, 0, 5, 712, 632, "", false, None)                                        \
    /* Page 0: help */                                                                                             \
    X(Label, 标签7, 高级选择夹1, 0, 16, 51, 680, 560, controls_text::kHelp, false, None)                           \
    /* Page 1: single-video replacement */                                                                         \
    X(Label, 透明标签15, 高级选择夹1, 1, 16, 32, 104, 24, "要操作的草稿箱：", false, None)                         \
    X(ComboBox, 组合框_草稿箱, 高级选择夹1, 1, 120, 36, 416, 20, "", false, None)                                  \
    /* In the draft box's place while several templates are chosen */                                             \
    X(Label, 标签_多个模板, 高级选择夹1, 1, 120, 36, 416, 20, "", false, None)                                     \
    X(Button, 按钮13, 高级选择夹1, 1, 552, 32, 64, 24, "刷新", false, RefreshDrafts)                               \
    X(Button, 按钮_多个模板, 高级选择夹1, 1, 622, 32, 82, 24, "多个模板…", false, ChooseTemplates)                 \
    X(Button, 按钮8, 高级选择夹1, 1, 16, 72, 104, 32, "读取数据：", false, AnalyseTemplate)                        \
    X(Label, 标签1, 高级选择夹1, 1, 136, 75, 120, 20, "模板内待替换素材：", false, None)                           \
    X(ComboBox, 组合框_待替换素材, 高级选择夹1, 1, 256, 75, 416, 20, "", false, ChooseMaterial)                    \
    X(Label, 标签2, 高级选择夹1, 1, 24, 123, 88, 20, "素材文件夹：", false, None)                                  \
    X(EditBox, 编辑框_单视频素材文件夹, 高级选择夹1, 1, 112, 126, 360, 32, "", false, None)                        \
    X(Button, 按钮_选择素材文件夹, 高级选择夹1, 1, 476, 126, 28, 32, "…", false, PickFolder)                       \
    X(Button, 按钮_预演, 高级选择夹1, 1, 512, 123, 72, 32, "预演", false, PreviewSingleVideo)                      \
    X(Button, 按钮9, 高级选择夹1, 1, 592, 115, 96, 48, "开始批量处理", false, ToggleSingleVideoBatch)              \
    X(CheckBox, 选择框_替换文本, 高级选择夹1, 1, 24, 171, 528, 40, controls_text::kReplaceText, false, None)      \
    X(CheckBox, 选择框_自动识别字幕, 高级选择夹1, 1, 600, 179, 100, 20, "自动识别字幕", false, None)              \
    X(ListView, 超级列表框_单视频, 高级选择夹1, 1, 16, 216, 560, 171, "", false, None)                             \
    X(Button, 按钮_每个视频不同, 高级选择夹1, 1, 584, 216, 120, 28, "每个视频不同…", false, ChooseVariations)     \
    X(Button, 按钮_单步试运行, 高级选择夹1, 1, 584, 250, 120, 28, "单步试运行", false, TrialSingleVideo)           \
    X(Label, 标签_变化, 高级选择夹1, 1, 584, 284, 120, 103, "", false, None)                                       \
    X(Label, 标签6, 高级选择夹1, 1, 16, 411, 680, 20, controls_text::kSingleVideoSteps, false, None)             \
    X(Balloon, 气球提示框1, 高级选择夹1, 1, 0, 0, 0, 0, "", false, None)                                           \
    /* Page 2: matting with background replacement */                                                            \
    X(Label, 标签3, 高级选择夹1, 2, 16, 48, 104, 20, "视频素材文件夹：", false, None)                              \
    X(EditBox, 编辑框_抠图素材, 高级选择夹1, 2, 120, 51, 360, 32, "", false, None)                                 \
    X(Button, 按钮_选择抠图素材, 高级选择夹1, 2, 484, 51, 28, 32, "…", false, PickFolder)                          \
    X(Label, 标签5, 高级选择夹1, 2, 16, 104, 104, 20, "背景图片文件夹：", false, None)                             \
    X(EditBox, 编辑框_抠图背景, 高级选择夹1, 2, 120, 107, 360, 32, "", false, None)                                \
    X(Button, 按钮_选择抠图背景, 高级选择夹1, 2, 484, 107, 28, 32, "…", false, PickFolder)                         \
    X(Button, 按钮11, 高级选择夹1, 2, 112, 155, 112, 40, "检测模板", false, CheckMattingTemplate)                  \
    X(Button, 按钮10, 高级选择夹1, 2, 296, 152, 112, 40, "开始抠图换背景", false, ToggleMattingBatch)              \
    X(Button, 按钮_预演抠图, 高级选择夹1, 2, 424, 152, 88, 40, "预演", false, PreviewMatting)                      \
    X(Button, 按钮_单步试运行抠图, 高级选择夹1, 2, 520, 152, 104, 40, "单步试运行", false, TrialMatting)           \
    X(ListView, 超级列表框抠图, 高级选择夹1, 2, 16, 208, 576, 171, "", false, None)                                \
    X(Picture, 图片框2, 高级选择夹1, 2, 16, 395, 608, 216, "", false, None)                                        \
    /* Page 3: subtitle extraction */                                                                              \
    X(TabControl, 高级选择夹4, 高级选择夹1, 3, 16, 52, 688, 496, "", false, None)                                  \
    X(RadioButton, 单选框8, 高级选择夹4, 0, 16, 32, 84, 20, "导出json", false, None)                               \
    X(RadioButton, 单选框9, 高级选择夹4, 0, 104, 32, 104, 20, "导出srt字幕", false, None)                          \
    X(RadioButton, 单选框10, 高级选择夹4, 0, 212, 32, 104, 20, "导出ass字幕", false, None)                         \
    X(RadioButton, 单选框11, 高级选择夹4, 0, 320, 32, 104, 20, "导出lrc格式", false, None)                         \
    X(RadioButton, 单选框12, 高级选择夹4, 0, 428, 32, 84, 20, "导出txt", true, None)                               \
    X(Label, 标签106, 高级选择夹4, 0, 552, 32, 100, 20, "", false, None)                                           \
    X(ListView, 超级列表框3, 高级选择夹4, 0, 16, 62, 384, 295, "", false, None)                                    \
    X(Label, 标签_字幕草稿, 高级选择夹4, 0, 16, 368, 96, 20, "要提取的草稿：", false, None)                        \
    X(ComboBox, 组合框_字幕草稿, 高级选择夹4, 0, 112, 365, 288, 20, "", false, None)                               \
    X(Button, 按钮4, 高级选择夹4, 0, 520, 360, 120, 40, "提取所有字幕", false, ExtractSubtitles)                   \
    X(Label, 标签105, 高级选择夹4, 0, 16, 400, 384, 20, "提取好的字幕默认保存在视频素材文件夹", false, None)       \
    X(GroupBox, 分组框32, 高级选择夹4, 0, 408, 69, 272, 280, "自动识别视频和音频字幕并导出字幕", false, None)      \
    X(Label, 标签103, 分组框32, -1, 16, 28, 240, 20, "视频或音频素材文件夹：", false, None)                        \
    X(EditBox, 编辑框7, 分组框32, -1, 16, 52, 212, 28, "", false, None)                                            \
    X(Button, 按钮_选择字幕素材, 分组框32, -1, 232, 52, 24, 28, "…", false, PickFolder)                            \
    X(Button, 按钮21, 分组框32, -1, 16, 92, 80, 32, "开始", false, ToggleSubtitleBatch)                            \
    X(Label, 标签104, 分组框32, -1, 16, 140, 240, 120, controls_text::kSubtitleHelp, false, None)                  \
    /* Page 4: small tools */                                                                                      \
    X(Button, 按钮2, 高级选择夹1, 4, 40, 51, 104, 32, "清空草稿箱", false, ClearDraftBox)                          \
                                                                                                                   \
    X(TabControl, 高级选择夹3, 主窗口, -1, 720, 16, 624, 616, "", false, None)                                     \
    /* Page 0: global settings */                                                                                  \
    X(Label, 标签4, 高级选择夹3, 0, 16, 36, 88, 20, "保存文件夹：", false, None)                                   \
    X(EditBox, 编辑框_单视频成品, 高级选择夹3, 0, 104, 39, 284, 27, "", false, None)                               \
    X(Button, 按钮_选择保存文件夹, 高级选择夹3, 0, 392, 39, 24, 27, "…", false, PickFolder)                        \
    X(Button, 按钮7, 高级选择夹3, 0, 488, 32, 64, 32, "保存设置", false, SaveSettings)                             \
    X(Button, 按钮3, 高级选择夹3, 0, 560, 32, 56, 32, "关闭", false, Close)                                        \
    X(CheckBox, 选择框_显示进度, 高级选择夹3, 0, 16, 78, 144, 20, "悬浮窗口显示进度", true, None)                  \
    X(Button, 按钮12, 高级选择夹3, 0, 168, 74, 72, 30, "下载组件", false, DownloadComponent)                       \
    X(Button, 按钮_校准点击位置, 高级选择夹3, 0, 248, 74, 120, 30, "校准点击位置…", false, CalibrateClicks)        \
    X(GroupBox, 分组框2, 高级选择夹3, 0, 8, 111, 584, 96, "使用过的视频素材如何处理", false, None)                 \
    X(RadioButton, 单选框_不处理, 分组框2, -1, 16, 26, 100, 20, "不处理", true, None)                              \
    X(RadioButton, 单选框_删除, 分组框2, -1, 140, 26, 220, 20, "删除（制作失败不会删除）", false, None)            \
    X(RadioButton, 单选框_移动目标, 分组框2, -1, 16, 60, 120, 20, "移动到文件夹：", false, None)                   \
    X(EditBox, 编辑框_移动目标, 分组框2, -1, 140, 56, 392, 28, "", false, None)                                    \
    X(Button, 按钮_选择移动目标, 分组框2, -1, 536, 56, 24, 28, "…", false, PickFolder)                             \
    X(MultiEdit, 编辑框_显示日志, 高级选择夹3, 0, 8, 218, 584, 144, controls_text::kLogHint, false, None)          \
    X(CheckBox, 选择框_自动识别字幕1, 高级选择夹3, 0, 24, 368, 140, 20, "自动识别添加字幕", false, None)          \
    X(RadioButton, 单选框_普通识别, 高级选择夹3, 0, 176, 368, 130, 20, "音频是普通内容", true, None)               \
    X(RadioButton, 单选框_歌词识别, 高级选择夹3, 0, 312, 368, 110, 20, "音频是歌曲", false, None)                  \
    X(Button, 按钮14, 高级选择夹3, 0, 488, 368, 112, 32, "2.3.0版 剪映 下载", false, ShowEditorDownload)           \
    X(CheckBox, 选择框_随机字幕样式, 高级选择夹3, 0, 27, 404, 150, 20, "随机选择字幕样式", false, None)            \
    X(CheckBox, 选择框_清理缓存, 高级选择夹3, 0, 24, 480, 180, 20, "自动清理缓存 释放空间", false, None)           \
    X(Button, 按钮15, 高级选择夹3, 0, 216, 472, 88, 32, "手动清理", false, CleanCache)                             \
    X(Label, 标签_缓存目录, 高级选择夹3, 0, 24, 512, 592, 56, "标签", false, OpenCacheFolder)                      \
    /* Page 1: feedback */                                                                                         \
    X(GroupBox, 分组框9, 高级选择夹3, 1, 8, 32, 608, 576, controls_text::kFeedbackGroup, false, None)              \
    X(MultiEdit, 编辑框_建议, 分组框9, -1, 16, 64, 496, 408, controls_text::kFeedbackForm, false, None)            \
    X(Label, 标签_联系方式, 分组框9, -1, 16, 494, 72, 20, "联系方式：", false, None)                               \
    X(EditBox, 编辑框_联系方式, 分组框9, -1, 88, 490, 232, 28, "", false, None)                                    \
    X(Button, 按钮1, 分组框9, -1, 336, 488, 144, 32, "提交信息", false, SubmitFeedback)
// clang-format on

// The controls by name, in table order; 主窗口 stands for the main window itself and is no control.
enum class Control : uint16_t {
#define PLEMORA_CONTROL_ID(kind, name, ...) name,
    PLEMORA_CONTROLS(PLEMORA_CONTROL_ID)
#undef PLEMORA_CONTROL_ID
        主窗口,
};

struct ControlEntry {
    ControlKind kind;
    Control id;
    std::string_view name;
    std::string_view container;  // "" for the main window, else a tab control or group box
    Control containerId;         // Control::主窗口 for the main window
    int page;                    // page index when the container is a tab control, else -1
    Rect place;                  // client coordinates of the container, 96-DPI pixels
    std::string_view text;
    bool checked = false;  // initial state of check boxes and radio buttons
    Command command = Command::None;
};

namespace controls_detail {
constexpr std::string_view ContainerName(std::string_view name) { return name == "主窗口" ? std::string_view() : name; }
}  // namespace controls_detail

inline constexpr auto kControlTable = std::to_array<ControlEntry>({
#define PLEMORA_CONTROL_ENTRY(kind, name, container, page, x, y, w, h, text, checked, command) \
    {ControlKind::kind,                                                                       \
     Control::name,                                                                           \
     #name,                                                                                   \
     controls_detail::ContainerName(#container),                                              \
     Control::container,                                                                      \
     page,                                                                                    \
     {x, y, w, h},                                                                            \
     text,                                                                                    \
     checked,                                                                                 \
     Command::command},
    PLEMORA_CONTROLS(PLEMORA_CONTROL_ENTRY)
#undef PLEMORA_CONTROL_ENTRY
});

constexpr const ControlEntry& EntryOf(Control control) { return kControlTable[static_cast<size_t>(control)]; }
constexpr std::string_view NameOf(Control control) { return EntryOf(control).name; }

// Captions a button takes while it works, or once it is done; its own caption is the table's.
inline constexpr std::string_view kStopCaption = "停止";          // a batch's button while the batch runs
inline constexpr std::string_view kClearingCaption = "开始";      // 按钮2 while the draft box is emptied
inline constexpr std::string_view kCleaningCaption = "开始清理";  // 按钮15 while the matting cache is emptied
inline constexpr std::string_view kCleanedCaption = "清理完成";   // 按钮15 once it is

struct TabPageEntry {
    Control tab;
    int index;
    std::string_view caption;
};

inline constexpr TabPageEntry kTabPages[] = {
    {Control::高级选择夹1, 0, "Plemora工作室使用说明"},
    {Control::高级选择夹1, 1, "单视频替换编辑"},
    {Control::高级选择夹1, 2, "视频抠图换背景"},
    {Control::高级选择夹1, 3, "剪映字幕提取"},
    {Control::高级选择夹1, 4, "小工具"},
    {Control::高级选择夹4, 0, "剪映字幕提取"},
    {Control::高级选择夹3, 0, "全局设置选项"},
    {Control::高级选择夹3, 1, "意见建议和功能需求"},
};

// Grey hints inside empty boxes: they are never the box's text, so nothing of them is saved or sent.
struct CueBannerEntry {
    Control box;
    std::string_view text;
};
inline constexpr CueBannerEntry kCueBanners[] = {{Control::编辑框_联系方式, "QQ或微信（选填）"}};

// The folder boxes, each with the "…" button beside it that opens the folder picker for it.
struct FolderPickerEntry {
    Control button, box;
};

inline constexpr FolderPickerEntry kFolderPickers[] = {
    {Control::按钮_选择素材文件夹, Control::编辑框_单视频素材文件夹},
    {Control::按钮_选择抠图素材, Control::编辑框_抠图素材},
    {Control::按钮_选择抠图背景, Control::编辑框_抠图背景},
    {Control::按钮_选择字幕素材, Control::编辑框7},
    {Control::按钮_选择保存文件夹, Control::编辑框_单视频成品},
    {Control::按钮_选择移动目标, Control::编辑框_移动目标},
};

// The folder boxes a batch's checks speak of, each with the control that labels it.
struct BoxLabelEntry {
    Control box, label;
};

inline constexpr BoxLabelEntry kBoxLabels[] = {
    {Control::编辑框_单视频素材文件夹, Control::标签2}, {Control::编辑框_抠图素材, Control::标签3},
    {Control::编辑框_抠图背景, Control::标签5},         {Control::编辑框7, Control::标签103},
    {Control::编辑框_单视频成品, Control::标签4},       {Control::编辑框_移动目标, Control::单选框_移动目标},
};

// A box as messages name it: its label without the colon and the page it is on, "保存文件夹（全局设置选项）".
std::string BoxLabel(Control box);

// The columns of the batch lists (超级列表框_单视频, 超级列表框抠图) and of the subtitle list (超级列表框3). Only the
// single-video list has the template's column.
enum class BatchColumn { Number, ClipPath, Duration, OutputDuration, Status, Template, Variation };
enum class SubtitleColumn { Number, VideoPath, VideoName, SubtitleFile, Note };

struct ListColumnEntry {
    Control list;
    std::string_view title;
    int width;
    bool afterRemarks = false;  // the report puts it after its 备注, so that the columns before keep their places
};

inline constexpr ListColumnEntry kListColumns[] = {
    {Control::超级列表框_单视频, "序号", 56},   {Control::超级列表框_单视频, "视频路径", 170},
    {Control::超级列表框_单视频, "时长", 70},   {Control::超级列表框_单视频, "输出时长", 70},
    {Control::超级列表框_单视频, "状态", 110},  {Control::超级列表框_单视频, "模板", 80},
    {Control::超级列表框_单视频, "变化", 160, true},
    {Control::超级列表框抠图, "序号", 56},
    {Control::超级列表框抠图, "视频路径", 266}, {Control::超级列表框抠图, "时长", 70},
    {Control::超级列表框抠图, "输出时长", 70},  {Control::超级列表框抠图, "状态", 110},
    {Control::超级列表框3, "序号", 50},         {Control::超级列表框3, "视频路径", 68},
    {Control::超级列表框3, "视频文件名", 99},   {Control::超级列表框3, "字幕", 50},
    {Control::超级列表框3, "说明", 88},
};

struct MenuItemEntry {
    std::string_view text;
    Command command;
};
inline constexpr std::string_view kTutorialMenu = "使用教程";
inline constexpr MenuItemEntry kTutorialMenuItems[] = {{"视频教程", Command::OpenVideoTutorial},
                                                      {"图文教程", Command::OpenTextTutorial}};

inline constexpr std::string_view kMainWindowClass = "PlemoraMainWindow";
inline constexpr Rect kMainWindowPlace{50, 50, 1355, 714};
inline constexpr int kStatusPaneWidths[] = {222, 333};

std::span<const ControlEntry> MainControls();
std::span<const TabPageEntry> MainTabPages();
std::span<const ListColumnEntry> MainListColumns();  // in order, per list

// The caption of the tab page a control is on, through the group boxes that hold it; empty for none.
std::string_view PageCaptionOf(Control control);

// nullptr when no control has that name (names come from the settings file and tests).
const ControlEntry* FindControl(std::string_view name);


// The command a control gives, for a notification of its kind (clicked, or an entry chosen); None otherwise.
enum class Notification { Clicked, SelectionChanged, Other };
Command CommandOf(Control control, Notification notification);

}  // namespace plemora
