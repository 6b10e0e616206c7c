/*
 * Answers questions about the control tables: which page holds a control, how messages name a box,
 * which command a notification gives. Lookups by Control index the table directly, and walks up
 * the containers end because each container stands earlier than its contents.
 */
#include "foundation/controls.h"

namespace plemora {
namespace {

// Every container is declared before what it holds: creation walks the table once.
constexpr bool ContainersComeFirst() {
    for (size_t i = 0; i < kControlTable.size(); ++i) {
        const Control container = kControlTable[i].containerId;
        // Enum values equal table positions, since one macro list makes both; a control holding
        // itself fails too.
        if (container != Control::主窗口 && static_cast<size_t>(container) >= i) return false;
    }
    return true;
}
static_assert(ContainersComeFirst());

}  // namespace

std::span<const ControlEntry> MainControls() { return kControlTable; }
std::span<const TabPageEntry> MainTabPages() { return kTabPages; }
std::span<const ListColumnEntry> MainListColumns() { return kListColumns; }

std::string_view PageCaptionOf(Control control) {
    // The innermost tab control decides: 编辑框7 sits in 分组框32, which is skipped, and that group's
    // page 0 of 高级选择夹4 gives "剪映字幕提取".
    for (const ControlEntry* c = &EntryOf(control); c->containerId != Control::主窗口; c = &EntryOf(c->containerId)) {
        if (EntryOf(c->containerId).kind != ControlKind::TabControl) continue;
        for (const TabPageEntry& page : kTabPages)
            if (page.tab == c->containerId && page.index == c->page) return page.caption;
    }
    return {};
}

std::string BoxLabel(Control box) {
    // The control's own name stands in when kBoxLabels has no entry. 编辑框_移动目标 takes "移动到文件夹：" and
    // becomes "移动到文件夹（全局设置选项）".
    std::string_view text = NameOf(box);
    for (const BoxLabelEntry& entry : kBoxLabels)
        if (entry.box == box) text = EntryOf(entry.label).text;
    for (const std::string_view colon : {"：", ":"})
        if (text.ends_with(colon)) text.remove_suffix(colon.size());
    const std::string_view page = PageCaptionOf(box);
    return page.empty() ? std::string(text) : std::string(text) + "（" + std::string(page) + "）";
}

const ControlEntry* FindControl(std::string_view name) {
    for (const ControlEntry& entry : kControlTable) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

Command CommandOf(Control control, Notification notification) {
    const ControlEntry& entry = EntryOf(control);
    // A combo box answers only to a chosen entry, so clicking it open runs nothing.
    const Notification gives =
        entry.kind == ControlKind::ComboBox ? Notification::SelectionChanged : Notification::Clicked;
    return notification == gives ? entry.command : Command::None;
}

}  // namespace plemora
