// A model of the editor and the desktop with a virtual clock, for the scripts and batches: windows in
// Z order, what a click or key does in each, an export that appears a moment later in the output folder.
#pragma once
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/paths.h"
#include "drafts/draft_document.h"
#include "ui_driver/desktop.h"

namespace plemora::testing {

// Virtual time moves only in Sleep, which also carries out the delayed effects that clicks have
// queued. Apart from the input counter nothing is guarded, so one thread at a time should drive
// the model.
class ModelEditor : public Desktop {
public:
    struct Window {
        WindowId id;
        std::string kind;  // list, editing, export
        Bounds bounds;
        bool visible = true;
    };

    // The editor with its draft list in front, exporting `draftFile` as "<exportName>.mp4" into `outputFolder`.
    ModelEditor(std::string draftFile, std::string exportName, std::string outputFolder)
        : draftFile_(std::move(draftFile)), exportName_(std::move(exportName)), output_(std::move(outputFolder)) {
        Open("list", 864, 582);
    }

    // The front window counts even while it is hidden, so callers have to ask for its visibility
    // separately; 0 means that no window is left.
    WindowId FindEditorWindow() override { return windows_.empty() ? 0 : windows_.front().id; }
    Bounds GetWindowBounds(WindowId id) override { return Find(id) ? Find(id)->bounds : Bounds{}; }
    // The client area starts 8 to the right of and 31 below the window's corner: a window at 40,30
    // has its origin at 48,61.
    Point ClientOrigin(WindowId id) override {
        const Window* w = Find(id);
        return w ? Point{w->bounds.left + 8, w->bounds.top + 31} : Point{};
    }
    Point GetCursorPoint() override { return cursor; }
    void SetCursorPoint(Point p) override { cursor = p; }
    void MouseClick(int kind) override;
    // Each chord is counted and logged, but just this one does something, and only with the
    // editing window in front. A repeat finds the export window there and opens no second one.
    void PressKeyChord(int first, int second) override {
        ++inputs;
        log.push_back("key " + std::to_string(first) + "+" + std::to_string(second));
        if (!windows_.empty() && windows_.front().kind == "editing" && first == 17 && second == 69)
            Open("export", 600, 500);
    }
    // The id must belong to an open window, as its kind is logged first. A request to close the
    // list is logged and counted, but the list stays open.
    void RequestClose(WindowId id) override {
        ++inputs;
        log.push_back("close " + Find(id)->kind);
        std::erase_if(windows_, [id](const Window& w) { return w.id == id && w.kind != "list"; });
    }
    bool IsWindowVisible(WindowId id) override { return Find(id) && Find(id)->visible; }
    // Runs the events that fall due in order of time, setting the clock to each one's moment
    // first. From 1000, a Sleep of 2000 runs an event due at 2500 with the clock at 2500, then
    // ends at 3000. A stopped Sleep returns false and leaves clock and events as they were.
    bool Sleep(int64_t ms, std::stop_token stop) override {
        // Called before the stop is checked, so a hook that requests the stop ends this same
        // Sleep.
        if (onSleep) onSleep();
        if (stop.stop_requested()) return false;
        const int64_t until = clock + ms;
        while (!events_.empty() && events_.begin()->first <= until) {
            clock = events_.begin()->first;
            // The action is copied out and its entry erased before it runs, so it may queue
            // further events; those due within this Sleep still run in it.
            auto action = events_.begin()->second;
            events_.erase(events_.begin());
            action();
        }
        clock = until;
        return true;
    }

    // Queued events stay: a hide or show then finds no window and does nothing, while a pending
    // export still writes its file.
    void CloseAll() { windows_.clear(); }
    // Matting of an opened draft takes this long; the export is refused until then.
    void MattingTakes(int64_t ms) { mattingTakes_ = ms; }
    // Hidden windows are counted too.
    int Count(const std::string& kind) const {
        int n = 0;
        for (const Window& w : windows_) n += w.kind == kind;
        return n;
    }

    Point cursor{700, 500};
    int64_t clock = 0;  // milliseconds
    std::vector<std::string> log;
    // Atomic because a test may read it from its own thread while a batch is clicking.
    std::atomic<int> inputs{0};  // clicks, keys and close requests received
    std::function<void()> onSleep;
    bool exportTwice = false;  // a second file under the draft's name, as "<draft>_2.mp4"
    // Becomes the content of the exported file, so a test can tell from the file which clip and
    // duration the draft held at the export. Tests may put their own function here.
    std::function<std::string(const DraftDocument&)> describe = [](const DraftDocument& d) {
        return "clip=" + d.GetText("//materials.videos[1].path") +
               ";duration=" + std::to_string(d.GetInt64("//duration"));
    };

private:
    // The pointer is good only until a window is opened or closed, as both move the elements of
    // the vector.
    Window* Find(WindowId id) {
        for (Window& w : windows_) {
            if (w.id == id) return &w;
        }
        return nullptr;
    }
    void Open(const std::string& kind, int width, int height) {
        // Each further window is shifted by 20, so with one window open the next starts at 60.
        const int left = 40 + 20 * static_cast<int>(windows_.size());
        windows_.insert(windows_.begin(), Window{next_++, kind, {left, 30, left + width, 30 + height}});
    }
    // Reads the draft from disk when the event fires, not when the button is clicked; a change
    // made in between ends up in the export.
    void Export() {
        DraftDocument draft;
        draft.LoadFile(draftFile_);
        std::ofstream(ToFsPath(JoinPath(output_, exportName_ + ".mp4")), std::ios::binary) << describe(draft);
        if (exportTwice)
            std::ofstream(ToFsPath(JoinPath(output_, exportName_ + "_2.mp4")), std::ios::binary) << "second";
    }

    std::string draftFile_, exportName_, output_;
    std::vector<Window> windows_;  // front first
    // Keyed by due time; events due at the same time run in the order they were queued.
    std::multimap<int64_t, std::function<void()>> events_;
    WindowId next_ = 100;
    int64_t mattingReadyAt_ = 0, mattingTakes_ = 0;
};

// The click goes to the frontmost visible window under the cursor, so a hidden window lets it
// through to the one behind. Right and bottom edges lie outside a window. A click that hits
// nothing is still counted and logged.
inline void ModelEditor::MouseClick(int) {
    ++inputs;
    Window* hit = nullptr;
    for (Window& w : windows_) {
        if (w.visible && cursor.x >= w.bounds.left && cursor.x < w.bounds.right && cursor.y >= w.bounds.top &&
            cursor.y < w.bounds.bottom) {
            hit = &w;
            break;
        }
    }
    if (!hit) {
        log.push_back("click desktop " + std::to_string(cursor.x) + "," + std::to_string(cursor.y));
        return;
    }
    const Point origin = ClientOrigin(hit->id);
    const int x = cursor.x - origin.x, y = cursor.y - origin.y;
    // Copied, because opening a window below inserts into the vector and leaves `hit` dangling.
    const std::string kind = hit->kind;
    log.push_back("click " + kind + " " + std::to_string(x) + "," + std::to_string(y));
    // Positions are matched exactly. With the list at 40,30 and its client origin at 48,61, the
    // cursor has to be at 336,347 to open the draft.
    if (kind == "list" && x == 288 && y == 286) {
        Open("editing", 1280, 720);
        // Opened at 500 with matting of 3000, the draft is ready at 3500: an export click at 3499
        // is refused, one at 3500 is taken.
        mattingReadyAt_ = clock + mattingTakes_;
    } else if (kind == "editing" && ((x == 193 && y == 246) || (x == 453 && y == 320))) {
        // Recognition runs for a few seconds, then the editing window hides for a moment.
        const WindowId id = hit->id;
        // The window is hidden from 3000 up to 3999 after the click, so a caller that looks once a
        // second from the click on sees it hidden exactly once. The events keep the id and not the
        // pointer, since windows may open or close before they run.
        events_.emplace(clock + 3000, [this, id] {
            if (Window* w = Find(id)) w->visible = false;
        });
        events_.emplace(clock + 3999, [this, id] {
            if (Window* w = Find(id)) w->visible = true;
        });
    } else if (kind == "export" && x == 540 && y == 406) {
        if (clock < mattingReadyAt_) {
            log.push_back("refused: matting");
            return;
        }
        events_.emplace(clock + 1500, [this] { Export(); });
    }
}

}  // namespace plemora::testing
