#include "foundation/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/paths.h"
#include "temp_folder.h"

namespace plemora {
namespace {

std::vector<std::string> NamesOfKinds(std::initializer_list<ControlKind> kinds) {
    std::vector<std::string> names;
    for (const ControlEntry& entry : MainControls()) {
        for (ControlKind kind : kinds) {
            if (entry.kind == kind) names.emplace_back(entry.name);
        }
    }
    return names;
}

TEST(ControlTable, NamesAreUniqueAndContainersComeFirst) {
    std::set<std::string_view> seen;
    for (const ControlEntry& entry : MainControls()) {
        EXPECT_TRUE(seen.insert(entry.name).second) << entry.name;
        if (entry.container.empty()) continue;
        const ControlEntry* container = FindControl(entry.container);
        ASSERT_NE(container, nullptr) << entry.name;
        EXPECT_TRUE(seen.count(entry.container)) << entry.name << " comes before its container";
        if (container->kind == ControlKind::TabControl) {
            bool pageExists = false;
            for (const TabPageEntry& page : MainTabPages())
                pageExists |= page.tab == entry.containerId && page.index == entry.page;
            EXPECT_TRUE(pageExists) << entry.name;
        } else {
            EXPECT_EQ(container->kind, ControlKind::GroupBox) << entry.name;
            EXPECT_EQ(entry.page, -1) << entry.name;
        }
    }
}

// The settings file's keys are these names (the log box's kind included, though its text is not kept); a renamed
// control would silently lose the user's value.
TEST(ControlTable, StoredControlsAreExactlyTheSettingsKeys) {
    const std::set<std::string> edits = {
        "编辑框_建议",     "编辑框_单视频成品",       "编辑框_移动目标", "编辑框_显示日志", "编辑框_抠图背景",
        "编辑框_抠图素材", "编辑框_单视频素材文件夹", "编辑框7",         "编辑框_联系方式"};
    const std::set<std::string> checks = {"选择框_随机字幕样式", "选择框_自动识别字幕1", "选择框_清理缓存",
                                          "选择框_显示进度",     "选择框_自动识别字幕",  "选择框_替换文本"};
    const std::set<std::string> radios = {"单选框_普通识别", "单选框_歌词识别", "单选框_移动目标", "单选框_删除",
                                          "单选框_不处理",   "单选框8",         "单选框9",         "单选框10",
                                          "单选框11",        "单选框12"};
    const auto asSet = [](std::vector<std::string> v) { return std::set<std::string>(v.begin(), v.end()); };
    // Single-line and multi-line boxes are checked as one list. Comparing whole sets catches both
    // a control that is missing and one that was added without being listed.
    EXPECT_EQ(asSet(NamesOfKinds({ControlKind::EditBox, ControlKind::MultiEdit})), edits);
    EXPECT_EQ(asSet(NamesOfKinds({ControlKind::CheckBox})), checks);
    EXPECT_EQ(asSet(NamesOfKinds({ControlKind::RadioButton})), radios);
}

TEST(ControlTable, InitialStates) {
    std::set<std::string_view> checked;
    for (const ControlEntry& entry : MainControls()) {
        if (entry.checked) checked.insert(entry.name);
    }
    EXPECT_EQ(checked, (std::set<std::string_view>{"选择框_显示进度", "单选框_不处理", "单选框_普通识别", "单选框12"}));
    EXPECT_EQ(FindControl("标签_缓存目录")->text, "标签");
    const std::string_view form = FindControl("编辑框_建议")->text;
    EXPECT_TRUE(form.starts_with("软件有bug：\r\n\r\n\r\n我的建议：\r\n\r\n\r\n我有功能需求：\r\n"));
    EXPECT_TRUE(form.ends_with("\r\n\r\n\r\n\r\n（您提交的以上信息，会以弹窗的方式直接通知软件开发者）"));
    // No text that tells a user the program is unfinished, and no made-up contact that would be sent.
    for (const ControlEntry& entry : MainControls()) {
        for (const std::string_view placeholder : {"界面很乱", "正在排查", "逐步完善", "12345678"})
            EXPECT_EQ(entry.text.find(placeholder), std::string_view::npos) << entry.name;
    }
    EXPECT_EQ(FindControl("编辑框_联系方式")->text, "");
    ASSERT_EQ(std::size(kCueBanners), 1u);
    EXPECT_EQ(kCueBanners[0].box, Control::编辑框_联系方式);
    EXPECT_EQ(kCueBanners[0].text, "QQ或微信（选填）");
}

// The commands as the user gives them: which control, which notification.
TEST(CommandTable, EachControlGivesItsCommand) {
    struct Case {
        Control control;
        Notification notification;
        Command command;
    } cases[] = {
        {Control::按钮13, Notification::Clicked, Command::RefreshDrafts},
        {Control::按钮8, Notification::Clicked, Command::AnalyseTemplate},
        {Control::按钮_多个模板, Notification::Clicked, Command::ChooseTemplates},
        {Control::组合框_待替换素材, Notification::SelectionChanged, Command::ChooseMaterial},
        {Control::组合框_待替换素材, Notification::Clicked, Command::None},
        {Control::组合框_草稿箱, Notification::SelectionChanged, Command::None},
        {Control::按钮9, Notification::Clicked, Command::ToggleSingleVideoBatch},
        {Control::按钮9, Notification::Other, Command::None},
        {Control::按钮10, Notification::Clicked, Command::ToggleMattingBatch},
        {Control::按钮11, Notification::Clicked, Command::CheckMattingTemplate},
        {Control::按钮4, Notification::Clicked, Command::ExtractSubtitles},
        {Control::按钮2, Notification::Clicked, Command::ClearDraftBox},
        {Control::按钮7, Notification::Clicked, Command::SaveSettings},
        {Control::按钮3, Notification::Clicked, Command::Close},
        {Control::按钮12, Notification::Clicked, Command::DownloadComponent},
        {Control::按钮_校准点击位置, Notification::Clicked, Command::CalibrateClicks},
        {Control::按钮14, Notification::Clicked, Command::ShowEditorDownload},
        {Control::按钮15, Notification::Clicked, Command::CleanCache},
        {Control::标签_缓存目录, Notification::Clicked, Command::OpenCacheFolder},
        {Control::按钮1, Notification::Clicked, Command::SubmitFeedback},
        {Control::按钮21, Notification::Clicked, Command::ToggleSubtitleBatch},
        {Control::按钮_选择字幕素材, Notification::Clicked, Command::PickFolder},
        {Control::标签7, Notification::Clicked, Command::None},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandOf(c.control, c.notification), c.command) << NameOf(c.control);
    // Every command but None is given by exactly one control or menu entry; the folder picker by each "…".
    std::map<Command, int> givers;
    for (const ControlEntry& entry : MainControls()) ++givers[entry.command];
    for (const MenuItemEntry& item : kTutorialMenuItems) ++givers[item.command];
    givers.erase(Command::None);
    EXPECT_EQ(givers[Command::PickFolder], static_cast<int>(std::size(kFolderPickers)));
    givers[Command::PickFolder] = 1;
    EXPECT_EQ(givers.size(), static_cast<size_t>(Command::OpenTextTutorial));
    for (const auto& [command, count] : givers) EXPECT_EQ(count, 1) << static_cast<int>(command);
}

// Each "…" sits just right of its folder box, on its row, in the box's container and page, over no other control.
TEST(ControlTable, FolderPickersSitBesideTheirBoxes) {
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (const FolderPickerEntry& picker : kFolderPickers) {
        const ControlEntry &button = EntryOf(picker.button), &box = EntryOf(picker.box);
        SCOPED_TRACE(std::string(button.name));
        EXPECT_EQ(button.text, "…");
        EXPECT_EQ(button.command, Command::PickFolder);
        EXPECT_EQ(box.kind, ControlKind::EditBox);
        EXPECT_EQ(button.containerId, box.containerId);
        EXPECT_EQ(button.page, box.page);
        EXPECT_EQ(button.place.y, box.place.y);
        EXPECT_EQ(button.place.height, box.place.height);
        EXPECT_GE(button.place.x - (box.place.x + box.place.width), 2);
        EXPECT_LE(button.place.x - (box.place.x + box.place.width), 8);
        for (const ControlEntry& other : MainControls()) {
            if (other.id == button.id || other.containerId != button.containerId || other.page != button.page ||
                other.kind == ControlKind::Balloon)
                continue;
            EXPECT_FALSE(overlap(button.place, other.place)) << other.name;
        }
        // Inside its container.
        if (button.containerId != Control::主窗口) {
            const Rect& container = EntryOf(button.containerId).place;
            EXPECT_LE(button.place.x + button.place.width, container.width);
        }
    }
}

// The guide calls each check box by the name the window gives it (its label, without the explanation in
// brackets), so that a user finds it by what the guide says.
TEST(ControlTable, TheGuideNamesEveryCheckBoxByItsLabel) {
    std::ifstream in(ToFsPath(JoinPath(testing::HostPathForWine(PLEMORA_SOURCE_TREE), "docs/使用说明.html")),
                     std::ios::binary);
    const std::string guide(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(guide.empty());
    for (const ControlEntry& entry : MainControls()) {
        if (entry.kind != ControlKind::CheckBox) continue;
        const std::string_view name = entry.text.substr(0, entry.text.find("（"));
        EXPECT_NE(guide.find("“" + std::string(name) + "”"), std::string::npos) << entry.name << ": " << name;
    }
}

// A box is named by the text beside it and the page it is on, through the group boxes that hold it.
TEST(ControlTable, EachFolderBoxHasItsLabel) {
    const std::pair<Control, std::string_view> labels[] = {
        {Control::编辑框_单视频素材文件夹, "素材文件夹（单视频替换编辑）"},
        {Control::编辑框_抠图素材, "视频素材文件夹（视频抠图换背景）"},
        {Control::编辑框_抠图背景, "背景图片文件夹（视频抠图换背景）"},
        {Control::编辑框7, "视频或音频素材文件夹（剪映字幕提取）"},
        {Control::编辑框_单视频成品, "保存文件夹（全局设置选项）"},
        {Control::编辑框_移动目标, "移动到文件夹（全局设置选项）"},
    };
    for (const auto& [box, label] : labels) EXPECT_EQ(BoxLabel(box), label) << NameOf(box);
    // Every box with a "…" has a label, on its own page.
    for (const FolderPickerEntry& picker : kFolderPickers) {
        const auto found = std::ranges::find(kBoxLabels, picker.box, &BoxLabelEntry::box);
        ASSERT_NE(found, std::end(kBoxLabels)) << NameOf(picker.box);
        EXPECT_EQ(PageCaptionOf(found->label), PageCaptionOf(picker.box)) << NameOf(picker.box);
    }
}

// The help page asks for no administrator's rights: it says where the program writes, each place on a line of its
// own, and the guide's table lists the same places.
TEST(HelpPage, SaysWhereTheProgramWritesAndAsksForNoMoreRights) {
    const std::string help(controls_text::kHelp);
    EXPECT_EQ(help.find("管理员"), std::string::npos);
    EXPECT_EQ(help.find("权限不足"), std::string::npos);
    struct Place {
        std::string_view place;
        std::vector<std::string_view> says;
    } places[] = {
        {"剪映的草稿文件夹", {"模板草稿", "备份", "按原样还原", "下次启动时还原", "“清空草稿箱”"}},
        {"保存文件夹",
         {"成品视频", "批量报告-….csv 和 .html", "预演-….html", "成品…", "超时导出-…", "遗留导出-…", "待检查-…"}},
        {"移动到文件夹", {"“移动到文件夹：”", "已使用素材"}},
        {"素材文件夹", {"“删除”", "字幕文件"}},
        {"Plemora.exe 旁边的 data 文件夹", {"data\\setsoft.ini", "data\\日志", "失败截图", "data\\报告"}},
        {"Plemora.exe 旁边的 bin 文件夹", {"ffprobe.exe"}},
        {"剪映的抠图缓存", {"“手动清理”", "“自动清理缓存”"}},
    };
    std::ifstream in(ToFsPath(JoinPath(testing::HostPathForWine(PLEMORA_SOURCE_TREE), "docs/使用说明.html")),
                     std::ios::binary);
    const std::string guide(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(guide.empty());
    for (const Place& p : places) {
        SCOPED_TRACE(std::string(p.place));
        const size_t at = help.find("\r\n· " + std::string(p.place) + "：");
        ASSERT_NE(at, std::string::npos);
        const std::string line = help.substr(at + 2, help.find("\r\n", at + 2) - at - 2);
        for (const std::string_view piece : p.says) EXPECT_NE(line.find(piece), std::string::npos) << piece;
        EXPECT_NE(guide.find("<tr><td>" + std::string(p.place) + "</td>"), std::string::npos);
    }
    // The buttons and choices it names are those of the window.
    for (const std::string_view label : {"清空草稿箱", "移动到文件夹：", "删除", "手动清理", "自动清理缓存"}) {
        const bool found =
            std::ranges::any_of(MainControls(), [&](const ControlEntry& c) { return c.text.starts_with(label); });
        EXPECT_TRUE(found) << label;
    }
}

}  // namespace
}  // namespace plemora
