// An in-memory main window for tests of the portable logic.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "app/main_view.h"

namespace plemora::testing {

// Holds the window's state in maps keyed by control name, which tests may fill and read directly.
// Most lookups use operator[], so a control that was never set reads as empty text, false or no
// rows instead of failing.
class FakeMainView : public MainView {
public:
    // Texts and check marks start as the control table gives them. The enabled map starts empty,
    // so a control reads as disabled there until something sets it.
    FakeMainView() {
        for (const ControlSpec& entry : MainControls()) {
            texts[std::string(entry.name)] = std::string(entry.text);
            checks[std::string(entry.name)] = entry.checked;
        }
    }
    std::string Text(std::string_view c) override {
        std::lock_guard lock(mutex);
        if (c.starts_with("组合框")) {
            const auto& list = items[std::string(c)];
            const int at = selected[std::string(c)];
            // A combo box has no text of its own: it shows the selected item, or nothing when the
            // index is -1 or past the end.
            return at >= 0 && at < static_cast<int>(list.size()) ? list[at] : std::string();
        }
        return texts[std::string(c)];
    }
    void SetText(std::string_view c, std::string_view t) override { Locked([&] { texts[std::string(c)] = t; }); }
    bool IsChecked(std::string_view c) override {
        std::lock_guard lock(mutex);
        return checks[std::string(c)];
    }
    void SetChecked(std::string_view c, bool on) override { Locked([&] { checks[std::string(c)] = on; }); }
    void SetEnabled(std::string_view c, bool on) override { Locked([&] { enabled[std::string(c)] = on; }); }
    void ClearItems(std::string_view c) override {
        Locked([&] {
            items[std::string(c)].clear();
            // Dropping the selection with the items keeps an old index from picking an entry of
            // the next list.
            selected[std::string(c)] = -1;
        });
    }
    void AddItem(std::string_view c, std::string_view t) override {
        Locked([&] { items[std::string(c)].emplace_back(t); });
    }
    int ItemCount(std::string_view c) override {
        std::lock_guard lock(mutex);
        return static_cast<int>(items[std::string(c)].size());
    }
    void SelectItem(std::string_view c, int i) override {
        // With three items, index 2 is kept and 3 becomes -1, which means no selection.
        Locked([&] { selected[std::string(c)] = i < static_cast<int>(items[std::string(c)].size()) ? i : -1; });
    }
    int SelectedIndex(std::string_view c) override {
        std::lock_guard lock(mutex);
        // Uses find because operator[] would insert 0, and that would read as the first item being
        // selected.
        const auto found = selected.find(std::string(c));
        return found == selected.end() ? -1 : found->second;
    }
    // Locks by itself instead of through Locked, since the new row's index must be taken under the
    // same lock that added it.
    int AddRow(std::string_view c) override {
        std::lock_guard lock(mutex);
        ++writes;
        auto& list = rows[std::string(c)];
        list.emplace_back();
        return static_cast<int>(list.size()) - 1;
    }
    void SetCell(std::string_view c, int row, int column, std::string_view t) override {
        Locked([&] {
            // The row must already exist, as at() throws otherwise, but columns grow on demand:
            // writing column 3 of a new row makes four cells, the first three empty.
            auto& cells = rows[std::string(c)].at(static_cast<size_t>(row));
            if (cells.size() <= static_cast<size_t>(column)) cells.resize(static_cast<size_t>(column) + 1);
            cells[static_cast<size_t>(column)] = t;
        });
    }
    std::string Cell(std::string_view c, int row, int column) override {
        std::lock_guard lock(mutex);
        const auto& cells = rows[std::string(c)].at(static_cast<size_t>(row));
        return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : std::string();
    }
    int RowCount(std::string_view c) override {
        std::lock_guard lock(mutex);
        return static_cast<int>(rows[std::string(c)].size());
    }
    void ClearRows(std::string_view c) override { Locked([&] { rows[std::string(c)].clear(); }); }
    void SetStatusText(std::string_view t) override { Locked([&] { status = t; }); }
    void ShowBalloon(std::string_view t) override { Locked([&] { balloons.emplace_back(t); }); }
    void AppendLog(std::string_view t) override { Locked([&] { texts["编辑框_显示日志"] += t; }); }
    void ShowMessage(std::string_view t, std::string_view title) override {
        // Recorded title first, so a test expects "信息：|清除完毕，请打开剪映".
        Locked([&] { messages.push_back(std::string(title) + "|" + std::string(t)); });
    }
    // The window's thread: whoever holds `ui` stands for it.
    void Invoke(const std::function<void()>& work) override {
        // This lock is recursive so that work may call Invoke again, and separate from `mutex` so
        // that work may call the other methods, which take that one.
        std::lock_guard lock(ui);
        work();
    }

    int Writes() {
        std::lock_guard lock(mutex);
        return writes;
    }

    template <typename F>
    void Locked(F f) {
        // The mutex is not recursive and is held while f runs, so f must touch the maps directly
        // and call no method that locks.
        std::lock_guard lock(mutex);
        ++writes;
        f();
    }

    // Guards the state below inside the methods. A test reading the maps directly takes no lock,
    // so it must do so when no other thread is using the view.
    std::mutex mutex;
    std::recursive_mutex ui;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> checks, enabled;
    std::map<std::string, std::vector<std::string>> items;
    std::map<std::string, int> selected;
    std::map<std::string, std::vector<std::vector<std::string>>> rows;
    std::string status;
    int writes = 0;  // every call that changes the window
    std::vector<std::string> balloons, messages;
};

}  // namespace plemora::testing
