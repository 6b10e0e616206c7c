/*
 * Gives access to the window's tables, finds a control by name and tells which command a
 * notification stands for. The order of the control table is checked while compiling.
 */
#include "foundation/controls.h"

namespace plemora {
namespace {

// Every container is declared before what it holds: creation walks the table once.
constexpr bool ContainersComeFirst() {
    for (size_t i = 0; i < kControlTable.size(); ++i) {
        const Control container = kControlTable[i].containerId;
        // A control's identifier equals its table index, since both come from one list. The main
        // window's identifier follows them all, so it needs the exemption.
        if (container != Control::主窗口 && static_cast<size_t>(container) >= i) return false;
    }
    return true;
}
static_assert(ContainersComeFirst());

}  // namespace

std::span<const ControlSpec> MainControls() { return kControlTable; }
std::span<const TabPageSpec> MainTabPages() { return kTabPages; }
std::span<const ListColumnSpec> MainListColumns() { return kListColumns; }

const ControlSpec* FindControl(std::string_view name) {
    for (const ControlSpec& entry : kControlTable) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

Command CommandOf(Control control, Notification notification) {
    const ControlSpec& entry = SpecOf(control);
    // A combo box answers only to a chosen entry: clicking it gives None, even when it has a
    // command.
    const Notification gives =
        entry.kind == ControlKind::ComboBox ? Notification::SelectionChanged : Notification::Clicked;
    return notification == gives ? entry.command : Command::None;
}

}  // namespace plemora
