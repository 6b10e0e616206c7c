// An in-memory main window for tests of the portable logic.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/controls.h"
#include "foundation/main_view.h"

namespace plemora::testing {

// Keeps each control's state in maps and records what the program does to the window, so a test
// can read it back or count it. Writers take `mutex` and bump `writes`, mostly through Locked;
// readers take the same lock and count nothing. Invoke stands in for the hop to the window's
// thread and numbers it as a trip, which status changes then carry in `changes`. The fields are
// public, so a test that reads them while other threads still write has to hold `mutex` itself.
class FakeMainView : public MainView {
public:
    // Seeds texts and checks straight into the maps, so `writes` starts at 0. `enabled` is left
    // empty: a control found there has had SetEnabled called on it.
    FakeMainView() {
        for (const ControlEntry& entry : MainControls()) {
            texts[entry.id] = std::string(entry.text);
            checks[entry.id] = entry.checked;
        }
    }
    using MainView::Cell;
    using MainView::SetCell;
    std::string Text(Control c) override {
        std::lock_guard lock(mutex);
        // A combo box's text is derived from its selected item, not from `texts`; with no valid
        // selection it is empty.
        if (EntryOf(c).kind == ControlKind::ComboBox) {
            const auto& list = items[c];
            const int at = selected.count(c) ? selected[c] : -1;
            return at >= 0 && at < static_cast<int>(list.size()) ? list[at] : std::string();
        }
        return texts[c];
    }
    void SetText(Control c, std::string_view t) override {
        Locked([&] { texts[c] = t; });
    }
    bool IsChecked(Control c) override {
        std::lock_guard lock(mutex);
        return checks[c];
    }
    void SetChecked(Control c, bool on) override {
        Locked([&] { checks[c] = on; });
    }
    void SetEnabled(Control c, bool on) override {
        Locked([&] { enabled[c] = on; });
    }
    void ClearItems(Control c) override {
        Locked([&] {
            items[c].clear();
            // Without this, an old index would pick out an unrelated item once the list is filled
            // again.
            selected[c] = -1;
        });
    }
    void AddItem(Control c, std::string_view t) override {
        Locked([&] { items[c].emplace_back(t); });
    }
    int ItemCount(Control c) override {
        std::lock_guard lock(mutex);
        return static_cast<int>(items[c].size());
    }
    void SelectItem(Control c, int i) override {
        // An index past the end deselects: with 3 items, 2 is kept and 3 becomes -1.
        Locked([&] { selected[c] = i < static_cast<int>(items[c].size()) ? i : -1; });
    }
    int SelectedIndex(Control c) override {
        std::lock_guard lock(mutex);
        const auto found = selected.find(c);
        return found == selected.end() ? -1 : found->second;
    }
    // Locks by hand because it returns the new row's index, and Locked drops what its callback
    // returns. The row starts with no cells; SetCell grows it.
    int AddRow(Control c) override {
        std::lock_guard lock(mutex);
        ++writes;
        ++told;
        auto& list = rows[c];
        list.emplace_back();
        return static_cast<int>(list.size()) - 1;
    }
    void SetCell(Control c, int row, int column, std::string_view t) override {
        Locked([&] {
            told += column == static_cast<int>(BatchColumn::Status);
            // A row must exist before its cells are set: `at` throws std::out_of_range for an
            // unknown one.
            auto& cells = rows[c].at(static_cast<size_t>(row));
            // Rows grow on demand: setting column 3 of an empty row makes 4 cells, the first three
            // empty.
            if (cells.size() <= static_cast<size_t>(column)) cells.resize(static_cast<size_t>(column) + 1);
            cells[static_cast<size_t>(column)] = t;
            if (column == static_cast<int>(BatchColumn::Status))
                changes.push_back({Trip(), "row " + std::to_string(row) + ": " + std::string(t)});
        });
    }
    std::string Cell(Control c, int row, int column) override {
        std::lock_guard lock(mutex);
        const auto& cells = rows[c].at(static_cast<size_t>(row));
        // A cell beyond the row's current width was never set and reads as empty, while an unknown
        // row throws.
        return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : std::string();
    }
    int RowCount(Control c) override {
        std::lock_guard lock(mutex);
        return static_cast<int>(rows[c].size());
    }
    void ClearRows(Control c) override {
        Locked([&] { rows[c].clear(); });
    }
    void SetStatusText(std::string_view t) override {
        Locked([&] {
            ++told;
            status = t;
            changes.push_back({Trip(), "status bar: " + std::string(t)});
        });
    }
    void ShowBalloon(std::string_view t, std::string_view openOnClick = {}) override {
        Locked([&] {
            ++told;
            balloons.emplace_back(t);
            balloonOpens.emplace_back(openOnClick);
        });
    }
    void SetBatchProgress(std::string_view t) override {
        Locked([&] { batchProgress.emplace_back(t); });
    }
    void SetTaskbarProgress(int done, int total, bool failed) override {
        Locked([&] {
            ++told;
            // A total of 0 gives "clear" whatever the other arguments; 2, 5, true gives "2/5
            // failed".
            taskbar.push_back(
                total == 0 ? "clear" : std::to_string(done) + "/" + std::to_string(total) + (failed ? " failed" : ""));
        });
    }
    void FlashTaskbarButton() override {
        Locked([&] {
            ++told;
            ++flashes;
        });
    }
    void AppendLog(std::string_view t) override {
        Locked([&] {
            ++told;
            std::string& log = texts[Control::编辑框_显示日志];
            // The hint goes only while it is the whole text, so the first append replaces it and
            // later ones add to the end. No line break is added here.
            if (log == controls_text::kLogHint) log.clear();  // as the window does
            log += t;
        });
    }
    void ShowMessage(std::string_view t, std::string_view title) override {
        Locked([&] { messages.push_back(std::string(title) + "|" + std::string(t)); });
    }
    bool Confirm(std::string_view t) override {
        bool yes = false;
        // A question counts as a write too, and `answer` is read under the lock.
        Locked([&] {
            questions.emplace_back(t);
            yes = answer;
        });
        return yes;
    }
    // The window's thread: whoever holds `ui` stands for it.
    void Invoke(const std::function<void()>& work) override {
        // `ui` is taken before `mutex`, and `mutex` is released again before `work` runs, since
        // the work calls methods that lock it.
        std::lock_guard lock(ui);
        // Only the outermost Invoke on a thread starts a trip; nested ones share its number.
        if (invoking++ == 0) {
            std::lock_guard count(mutex);
            currentTrip = ++trips;
        }
        // Lowers the depth even when `work` throws; otherwise this thread's later writes would be
        // credited to a finished trip.
        struct Out {
            ~Out() { --invoking; }
        } out;
        work();
    }

    int Writes() {
        std::lock_guard lock(mutex);
        return writes;
    }
    // The writes that tell how rows and the batch came out: a row, a status cell, the status bar, the taskbar, a
    // balloon, the log box.
    int Told() {
        std::lock_guard lock(mutex);
        return told;
    }

    template <typename F>
    void Locked(F f) {
        // `mutex` is not recursive, so `f` must touch the fields directly: calling a locking
        // method such as Text from inside it would deadlock.
        std::lock_guard lock(mutex);
        ++writes;
        f();
    }

    int told = 0;
    // Every change of the status bar and of a row's status ("status bar: …", "row 2: …"), with its trip to the
    // window's thread: one Invoke, or one write from outside any. The window paints between trips, never within.
    struct Change {
        int trip;
        std::string what;
    };
    // In order of arrival, which need not be the order of trips: if another thread writes during
    // trip 1, its change gets 2, and the Invoke's next change is still 1.
    std::vector<Change> changes;

    std::mutex mutex;
    // Recursive so that work run by Invoke can call Invoke again on the same thread.
    std::recursive_mutex ui;
    std::map<Control, std::string> texts;
    std::map<Control, bool> checks, enabled;
    std::map<Control, std::vector<std::string>> items;
    // A missing entry and -1 both mean nothing is selected.
    std::map<Control, int> selected;
    std::map<Control, std::vector<std::vector<std::string>>> rows;
    std::string status;
    int writes = 0;  // every call that changes the window
    std::vector<std::string> balloons, messages, questions;
    std::vector<std::string> balloonOpens;  // what a click on each balloon opens; empty: nothing
    std::vector<std::string> batchProgress;  // each change of the running batch's progress
    bool answer = true;                // to every question
    std::vector<std::string> taskbar;  // "2/5", "2/5 failed" or "clear"
    int flashes = 0;

private:
    // Outside an Invoke each call uses up a new number, so call it once per recorded change.
    int Trip() { return invoking > 0 ? currentTrip : ++trips; }  // under `mutex`
    // Per thread, so a write from a thread outside any Invoke is not mistaken for part of one
    // running elsewhere.
    static inline thread_local int invoking = 0;                 // this thread's Invokes under way
    int trips = 0, currentTrip = 0;
};

}  // namespace plemora::testing
