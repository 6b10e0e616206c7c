// Every control of the main window, declared once. Creation, settings and name lookup walk this table.
#pragma once
#include <span>
#include <string_view>

namespace plemora {

enum class ControlKind {
    Label,      // static text (also the "transparent" labels)
    Button,
    CheckBox,
    RadioButton,
    GroupBox,
    EditBox,     // single line
    MultiEdit,   // multi-line edit box
    ComboBox,    // drop-down list
    ListView,    // report-style list view
    TabControl,
    Picture,
    Balloon,     // balloon tip: no body in the window
    StatusBar,
};

struct Rect {
    int x, y, width, height;
};

struct ControlSpec {
    ControlKind kind;
    std::string_view name;
    std::string_view container;  // "" for the main window, else a tab control or group box
    int page;                    // page index when the container is a tab control, else -1
    Rect place;                  // client coordinates of the container, 96-DPI pixels
    std::string_view text;
    bool checked = false;        // initial state of check boxes and radio buttons
};

struct TabPageSpec {
    std::string_view tab;
    int index;
    std::string_view caption;
};

struct ListColumnSpec {
    std::string_view list;
    std::string_view title;
    int width;
};

inline constexpr std::string_view kMainWindowClass = "PlemoraMainWindow";
inline constexpr Rect kMainWindowPlace{50, 50, 1355, 714};
inline constexpr int kStatusPaneWidths[] = {222, 333};

std::span<const ControlSpec> MainControls();
std::span<const TabPageSpec> MainTabPages();
// The columns of the list views, in order.
std::span<const ListColumnSpec> MainListColumns();

// nullptr when no control has that name.
const ControlSpec* FindControl(std::string_view name);

// Settings are kept for these kinds only.
bool IsStoredKind(ControlKind kind);

}  // namespace plemora
