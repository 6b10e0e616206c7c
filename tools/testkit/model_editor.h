// A model of the editor and the desktop with a virtual clock, for the scripts and batches: windows in
// Z order, what a click or key does in each, an export that appears a moment later in the output folder.
// Each window belongs to a process that runs a program: the editor's can be ended and started again, a new
// editor showing its draft list a moment later, and it can stop answering.
#pragma once
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/png.h"
#include "drafts/draft_document.h"
#include "mini_media.h"
#include "recognition.h"
#include "temp_folder.h"
#include "ui_driver/desktop.h"

namespace plemora::testing {

class ModelEditor : public Desktop {
public:
    struct Window {
        WindowId id;
        std::string kind;  // list, editing, export, progress (of recognition); or foreign: another program's
        Bounds bounds;
        bool visible = true;
        bool topmost = false;
        bool minimised = false;
        ProcessId process = kEditorProcess;
        int64_t shownAt = 0;  // when it came up or last showed again: its picture changes for settleTakes from then
    };
    static constexpr ProcessId kEditorProcess = 7, kForeignProcess = 9;
    static constexpr std::string_view kEditorImage = "C:\\Users\\u\\AppData\\Local\\JianyingPro\\Apps\\JianyingPro.exe";
    static constexpr std::string_view kForeignImage = "C:\\Windows\\notepad.exe";

    // The editor with its draft list in front, exporting `draftFile` as "<exportName>.mp4" into `outputFolder`.
    ModelEditor(std::string draftFile, std::string exportName, std::string outputFolder)
        : draftFile_(std::move(draftFile)), exportName_(std::move(exportName)), output_(std::move(outputFolder)) {
        Open("list", 864, 582);
    }

    WindowId FindEditorWindow() override {
        for (const Window& w : windows_) {
            if (w.kind != "foreign" && w.visible) return w.id;
        }
        return 0;
    }
    Bounds GetWindowBounds(WindowId id) override { return Find(id) ? Find(id)->bounds : Bounds{}; }
    Point ClientOrigin(WindowId id) override {
        const Window* w = Find(id);
        return w ? Point{w->bounds.left + 8, w->bounds.top + 31} : Point{};
    }
    ClientSize ClientAreaSize(WindowId id) override {
        const Window* w = Find(id);
        return w ? ClientSize{w->bounds.Width() - 16, w->bounds.Height() - 39} : ClientSize{};
    }
    Point GetCursorPoint() override { return cursor; }
    void SetCursorPoint(Point p) override {
        cursor = p;
        if (onPointerMove) onPointerMove();
    }
    void MouseClick(int kind) override;
    // The chord reaches the foreground window, hidden or not.
    void PressKeyChord(int first, int second) override {
        ++inputs;
        const Window* target = Find(foreground_);
        const std::string kind = target ? target->kind : "desktop";
        log.push_back("key " + std::to_string(first) + "+" + std::to_string(second) +
                      (kind == "foreign" || kind == "progress" ? " " + kind : ""));
        if (target && Moving(*target)) Early(*target);
        if (kind != "editing" || first != 17 || second != 69 || notAnswering) return;
        if (chordsToMiss > 0) {
            --chordsToMiss;
            return;
        }
        At(clock + dialogTakes, [this] { Open("export", 600, 500); });
    }
    void RequestClose(WindowId id) override {
        ++inputs;
        Window* w = Find(id);
        if (!w) return;
        log.push_back("close " + w->kind);
        if (w->kind == "list" && quitsWhenListCloses && !notAnswering) {
            Quit(w->process);
            return;
        }
        if (w->kind == "list" || (w->kind == "editing" && refuseToClose) || (w->kind != "foreign" && notAnswering))
            return;
        if (w->kind == "editing" && !recognised_.empty()) SaveRecognisedSubtitles();
        std::erase_if(windows_, [id](const Window& x) { return x.id == id; });
        if (foreground_ == id) NextForeground();
        // The window that shows again redraws itself a while (the draft list grows back).
        if (Window* shown = Find(FindEditorWindow())) shown->shownAt = clock;
    }
    bool IsWindowVisible(WindowId id) override { return Find(id) && Find(id)->visible; }
    ProcessId ProcessOf(WindowId id) override { return Find(id) ? Find(id)->process : 0; }
    ProcessId ProcessAtPoint(Point p) override {
        const Window* w = At(p);
        return w ? w->process : 0;
    }
    std::string TitleAtPoint(Point p) override {
        const Window* w = At(p);
        return w ? w->kind : std::string();
    }
    WindowId ForegroundWindow() override { return foreground_; }
    // In front of every window but those that stay on top.
    bool BringToFront(WindowId id) override {
        ++raises;
        auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Window& w) { return w.id == id; });
        if (it == windows_.end() || !it->visible) return false;
        Window w = *it;
        w.minimised = false;
        windows_.erase(it);
        const auto after = std::find_if(windows_.begin(), windows_.end(), [](const Window& x) { return !x.topmost; });
        windows_.insert(after, w);
        foreground_ = id;
        return true;
    }
    bool Sleep(int64_t ms, std::stop_token stop) override {
        if (onSleep) onSleep();
        if (stop.stop_requested()) return false;
        const int64_t until = clock + ms;
        while (!events_.empty() && events_.begin()->first <= until) {
            clock = events_.begin()->first;
            auto action = events_.begin()->second.action;
            events_.erase(events_.begin());
            action();
        }
        clock = until;
        return true;
    }

    int ScriptDpi(WindowId) override { return scriptDpi; }
    int64_t Milliseconds() override { return clock; }
    // A window's picture stays the same once it has settled; while it moves, it differs every 50 ms.
    std::optional<uint64_t> ClientPictureDigest(WindowId id) override {
        const Window* w = Find(id);
        if (!w || !w->visible || w->minimised || noClientPictures) return std::nullopt;
        ++digests;
        const uint64_t frame = Moving(*w) ? static_cast<uint64_t>(clock / 50 + 1) : 0;
        return (static_cast<uint64_t>(w->id) << 32) ^ frame;
    }

    std::string ProcessImagePath(ProcessId process) override {
        const auto it = processes_.find(process);
        return it == processes_.end() ? std::string() : it->second;
    }
    // The process goes with its windows and whatever it was to do later (an export under way never lands).
    Ending EndProcess(ProcessId process, std::string_view imagePath, std::string* error) override {
        const auto it = processes_.find(process);
        if (it == processes_.end()) return Ending::Gone;
        if (!EqualsIgnoringAsciiCase(it->second, imagePath)) {
            if (error) *error = "process " + std::to_string(process) + " runs " + it->second;
            return Ending::OtherProgram;
        }
        log.push_back("end " + FileNameOf(it->second, true));
        ++ends;
        Quit(process);
        return Ending::Ended;
    }
    // Only the editor's program is there to start: a new editor, whose draft list comes up `startTakes` later.
    ProcessId StartProgram(std::string_view path, std::string* error) override {
        if (!EqualsIgnoringAsciiCase(path, kEditorImage)) {
            if (error) *error = "no program at " + std::string(path);
            return 0;
        }
        log.push_back("start " + FileNameOf(path, true));
        ++starts;
        editorProcess_ = nextProcess_++;
        processes_[editorProcess_] = std::string(path);
        if (noticeFirst > 0)
            At(clock + noticeFirst, [this, process = editorProcess_] { Find(Open("notice", 400, 300))->process = process; });
        if (!startShowsNoList)
            At(clock + startTakes, [this, process = editorProcess_] { Find(Open("list", 864, 582))->process = process; });
        return editorProcess_;
    }
    bool IsAnswering(WindowId id, int) override {
        const Window* w = Find(id);
        return w && (w->kind == "foreign" || !notAnswering);
    }
    // A small picture of the screen: the windows' places, each kind in a colour of its own, at a fortieth.
    bool SaveScreenPicture(std::string_view path, std::string* error) override {
        if (picturesFail) {
            if (error) *error = "the screen is locked";
            return false;
        }
        constexpr int kScale = 40, kWidth = 2000 / kScale, kHeight = 1200 / kScale;
        std::vector<uint32_t> pixels(kWidth * kHeight, 0x00204060);
        for (auto w = windows_.rbegin(); w != windows_.rend(); ++w) {
            if (!w->visible || w->minimised) continue;
            const auto colour = static_cast<uint32_t>(std::hash<std::string>{}(w->kind)) & 0x00FFFFFF;
            for (int y = std::max(0, w->bounds.top / kScale); y < std::min(kHeight, w->bounds.bottom / kScale); ++y) {
                for (int x = std::max(0, w->bounds.left / kScale); x < std::min(kWidth, w->bounds.right / kScale); ++x)
                    pixels[y * kWidth + x] = colour;
            }
        }
        if (!WriteFileAtomically(path, EncodePng(kWidth, kHeight, pixels), error)) return false;
        ++pictures;
        return true;
    }

    std::optional<FileVersion> ProgramFileVersion(std::string_view path) override {
        for (const auto& [program, version] : versions)
            if (EqualsIgnoringAsciiCase(program, path)) return version;
        return std::nullopt;
    }

    // The process ends by itself, its windows and plans with it.
    void Quit(ProcessId process) {
        processes_.erase(process);
        std::erase_if(windows_, [process](const Window& w) { return w.process == process; });
        std::erase_if(events_, [process](const auto& e) { return e.second.owner == process; });
        if (!Find(foreground_)) NextForeground();
        if (process == editorProcess_) {
            editorProcess_ = 0;
            recognised_.clear();
            mattingReadyAt_ = 0;
        }
    }
    // The editor's windows go; its process stays.
    void CloseAll() {
        std::erase_if(windows_, [](const Window& w) { return w.kind != "foreign"; });
    }
    ProcessId EditorProcess() const { return editorProcess_; }  // 0 once ended
    // Another program's window over the editor's draft list, in front, or staying on top.
    WindowId AddForeignWindow(bool topmost) {
        const Window* list = Find(FindEditorWindow());
        windows_.insert(windows_.begin(), Window{next_, "foreign", list ? list->bounds : Bounds{0, 0, 2000, 2000}, true,
                                                 topmost, false, kForeignProcess});
        foreground_ = next_;
        return next_++;
    }
    void Minimise(WindowId id) {
        if (Window* w = Find(id)) w->minimised = true;
    }
    // Another draft of the list, exported as "<exportName>.mp4". The draft opened is the one written last: the
    // one whose file changed since the last opening (the editor lists drafts newest first).
    void AddDraft(std::string draftFile, std::string exportName) {
        drafts_.emplace_back(std::move(draftFile), std::move(exportName));
        SeeDrafts();
    }
    // The list as it stands now (a batch starts): what changes from here on was written by it.
    void SeeDrafts() {
        seen_.clear();
        for (const auto& [file, name] : drafts_) seen_.push_back(ReadBytes(file));
    }
    std::vector<std::string> opened;        // the export name of each draft opened, in order
    std::vector<std::string> openedDrafts;  // and its draft_content.json as it was opened
    // Matting of an opened draft takes this long; the export is refused until then.
    void MattingTakes(int64_t ms) { mattingTakes_ = ms; }
    int Count(const std::string& kind) const {
        int n = 0;
        for (const Window& w : windows_) n += w.kind == kind;
        return n;
    }

    Point cursor{700, 500};
    int64_t clock = 0;  // milliseconds
    std::vector<std::string> log;
    std::atomic<int> inputs{0};  // clicks, keys and close requests received
    std::function<void()> onSleep;
    std::function<void()> onPointerMove;  // moving the pointer takes a moment: another window may come up
    int scriptDpi = kDesignDpi;
    std::atomic<int> raises{0};
    bool exportTwice = false;              // a second file under the draft's name, as "<draft>_2.mp4"
    bool exportNever = false;              // the export starts and never ends
    bool recognitionHangs = false;         // the recognition's progress window never hides
    bool refuseToClose = false;            // the editing window ignores being closed
    bool recognitionHearsNothing = false;  // no cues are added
    int64_t openTakes = 0;                 // ms from the click on the draft to its editing window
    int64_t dialogTakes = 0;               // ms from Ctrl+E to the export dialog
    int chordsToMiss = 0;                  // Ctrl+E that the editing window misses
    int64_t exportTakes = 1500;            // ms from the export click to the file's last bytes
    // An export is a real MP4 of its draft's length ("//duration"), its description in a note at the end,
    // written in `exportParts` equal parts over the last `exportWrites` ms, each appended by the file's path.
    int64_t exportWrites = 400;
    int exportParts = 2;
    int64_t exportLengthUs = 0;   // when set, every export lasts this long, not its draft's length
    int64_t exportTailAfter = 0;  // when set, the note is appended this long after the rest: a whole MP4 that grows
    int64_t lateExportTakes = 0;     // when set, the first export lands this long after its click
    int64_t lateExportLengthUs = 0;  // when set, that late export lasts this long, not its draft's length
    int64_t lateExportWrites = 0;    // when set, that late export is written over this long, not exportWrites
    // Hears an export's file being made (`late`: the first export, when it lands late).
    std::function<void(bool late)> onExportMade;
    int64_t startTakes = 8000;             // ms from starting the editor to its draft list
    bool notAnswering = false;             // the editor's windows take no message: input to them does nothing
    bool quitsWhenListCloses = false;      // asked to close, the draft list ends the editor
    bool startShowsNoList = false;         // a started editor never shows its draft list
    int64_t noticeFirst = 0;               // when set, a started editor shows a notice this long before its list
    bool picturesFail = false;             // the screen cannot be copied
    // The version of each program file; a program not named has none.
    std::map<std::string, FileVersion> versions;
    // Processes ended, programs started, pictures saved.
    int ends = 0, starts = 0, pictures = 0;
    // Each window of the editor keeps changing for this long once it comes up or shows again; with neverStill it
    // never stops. Clicks and chords that came into a window still changing: as logged, and " after N ms" of
    // the window being up.
    int64_t settleTakes = 0;
    bool neverStill = false;
    bool noClientPictures = false;  // as a desktop that cannot look at windows
    std::vector<std::string> early;
    int digests = 0;  // client pictures taken

    // Which video's speech a recognition hears: its path in the draft.
    std::string recognisedVideo = "//materials.videos[1].path";
    std::function<std::string(const DraftDocument&)> describe = [](const DraftDocument& d) {
        return "clip=" + d.GetText("//materials.videos[1].path") +
               ";duration=" + std::to_string(d.GetInt64("//duration")) + Subtitles(d);
    };
    // What the editor saved into the draft after recognising: ";subtitles=" and one entry per recognition.
    static std::string Subtitles(const DraftDocument& d) {
        const std::string saved = d.GetText("//recognised_subtitles");
        return saved.empty() ? "" : ";subtitles=" + saved;
    }

private:
    bool Moving(const Window& w) const {
        return w.kind != "foreign" && (neverStill || clock < w.shownAt + settleTakes);
    }
    void Early(const Window& w) { early.push_back(log.back() + " after " + std::to_string(clock - w.shownAt) + " ms"); }
    Window* Find(WindowId id) {
        for (Window& w : windows_) {
            if (w.id == id) return &w;
        }
        return nullptr;
    }
    // The topmost visible window under a screen point; minimised windows are not on the screen.
    Window* At(Point p) {
        for (Window& w : windows_) {
            if (w.visible && !w.minimised && p.x >= w.bounds.left && p.x < w.bounds.right && p.y >= w.bounds.top &&
                p.y < w.bounds.bottom)
                return &w;
        }
        return nullptr;
    }
    // A new window of the editor comes up in front (below windows that stay on top) and takes the focus.
    WindowId Open(const std::string& kind, int width, int height) {
        const int left = 40 + 20 * static_cast<int>(windows_.size());
        const auto after = std::find_if(windows_.begin(), windows_.end(), [](const Window& x) { return !x.topmost; });
        windows_.insert(after, Window{next_, kind, {left, 30, left + width, 30 + height}, true, false, false,
                                      editorProcess_, clock});
        foreground_ = next_;
        return next_++;
    }
    void NextForeground() {
        const auto shown = std::find_if(windows_.begin(), windows_.end(), [](const Window& x) { return x.visible; });
        foreground_ = shown == windows_.end() ? 0 : shown->id;
    }
    // What the editor does later, unless its process has ended by then.
    void At(int64_t when, std::function<void()> action) {
        if (when <= clock) return action();
        events_.emplace(when, Event{editorProcess_, std::move(action)});
    }
    struct Event {
        ProcessId owner;
        std::function<void()> action;
    };
    // The editor saves the open draft as its editing window closes, with what it recognised in it.
    void SaveRecognisedSubtitles() {
        DraftDocument draft;
        if (!draft.LoadFile(draftFile_)) return;
        const std::string before = draft.GetText("//recognised_subtitles");
        draft.SetText("//recognised_subtitles", before + "[" + recognised_ + "]");
        if (!recognitionHearsNothing) draftgen::AddRecognisedCues(draft);
        draft.SaveFile(draftFile_);
        recognised_.clear();
    }
    std::string ExportContent() {
        DraftDocument draft;
        draft.LoadFile(draftFile_);
        // The open draft: what was saved, and what was recognised since.
        if (!recognised_.empty())
            draft.SetText("//recognised_subtitles", draft.GetText("//recognised_subtitles") + "[" + recognised_ + "]");
        return describe(draft);
    }
    // The export of `content`, ending `takes` ms from now: made afresh, the later parts appended by path, so that
    // a file moved before its end is left cut.
    void ScheduleExport(int64_t takes, const std::string& content, int64_t lengthUs, int64_t writes, bool late) {
        const std::string path = JoinPath(output_, exportName_ + ".mp4"), twice = JoinPath(output_, exportName_ + "_2.mp4");
        const std::string whole = MiniMp4WithNote(static_cast<double>(lengthUs) / 1e6, content);
        const std::string media = MiniMp4(static_cast<double>(lengthUs) / 1e6);
        const std::string bytes = exportTailAfter > 0 ? media : whole;
        if (exportTailAfter > 0) {
            At(clock + takes + exportTailAfter, [path, tail = whole.substr(media.size())] {
                std::ofstream(ToFsPath(path), std::ios::binary | std::ios::app) << tail;
            });
        }
        const int parts = std::max(1, exportParts);
        const size_t part = (bytes.size() + parts - 1) / parts;
        // As the editor's: the file keeps as its last write the time it was made (Windows' creation time under
        // Wine is the last write).
        const auto made = std::make_shared<std::filesystem::file_time_type>();
        for (int k = 0; k < parts; ++k) {
            const int64_t at = clock + takes - (parts == 1 ? 0 : writes - writes * k / (parts - 1));
            At(at, [this, path, twice, late, k, made, last = k == parts - 1, piece = bytes.substr(k * part, part)] {
                std::ofstream(ToFsPath(path), std::ios::binary | (k == 0 ? std::ios::trunc : std::ios::app)) << piece;
                std::error_code ec;
                if (k == 0)
                    *made = std::filesystem::last_write_time(ToFsPath(path), ec);
                else
                    std::filesystem::last_write_time(ToFsPath(path), *made, ec);
                if (k == 0 && onExportMade) onExportMade(late);
                if (last && exportTwice) std::ofstream(ToFsPath(twice), std::ios::binary) << "second";
            });
        }
    }

    void OpenTopDraft() {
        if (drafts_.size() > 1) {
            for (size_t i = 0; i < drafts_.size(); ++i) {
                if (ReadBytes(drafts_[i].first) == seen_[i]) continue;
                draftFile_ = drafts_[i].first;
                exportName_ = drafts_[i].second;
                break;
            }
            SeeDrafts();
        }
        opened.push_back(exportName_);
        openedDrafts.push_back(ReadBytes(draftFile_));
    }

    std::string draftFile_, exportName_, output_;
    std::vector<std::pair<std::string, std::string>> drafts_{{draftFile_, exportName_}};
    std::vector<std::string> seen_{ReadBytes(draftFile_)};
    std::vector<Window> windows_;  // front first
    std::multimap<int64_t, Event> events_;
    std::map<ProcessId, std::string> processes_{{kEditorProcess, std::string(kEditorImage)},
                                                {kForeignProcess, std::string(kForeignImage)}};
    ProcessId editorProcess_ = kEditorProcess, nextProcess_ = 1000;
    WindowId next_ = 100, foreground_ = 0;
    std::string recognised_;  // the speech of the clip recognised in the open editing window
    int64_t mattingReadyAt_ = 0, mattingTakes_ = 0;
    int exports_ = 0;
};

inline void ModelEditor::MouseClick(int) {
    ++inputs;
    Window* hit = At(cursor);
    if (!hit || hit->kind == "foreign") {
        log.push_back(std::string(hit ? "click foreign " : "click desktop ") + std::to_string(cursor.x) + "," +
                      std::to_string(cursor.y));
        return;
    }
    const Point origin = ClientOrigin(hit->id);
    const int x = cursor.x - origin.x, y = cursor.y - origin.y;
    const std::string kind = hit->kind;
    log.push_back("click " + kind + " " + std::to_string(x) + "," + std::to_string(y));
    if (Moving(*hit)) Early(*hit);
    if (notAnswering) return;
    if (kind == "list" && x == 288 && y == 286) {
        OpenTopDraft();
        At(clock + openTakes, [this] {
            Open("editing", 1280, 720);
            mattingReadyAt_ = clock + mattingTakes_;
        });
    } else if (kind == "editing" && ((x == 193 && y == 246) || (x == 453 && y == 320))) {
        // Recognition shows its progress in a window of its own for a few seconds, then hides it, leaving it
        // the foreground window; it sinks to the bottom later and is destroyed later still.
        DraftDocument draft;
        draft.LoadFile(draftFile_);
        recognised_ = draft.GetText(recognisedVideo);
        const WindowId progress = Open("progress", 400, 150);
        if (recognitionHangs) return;
        At(clock + 3000, [this, progress] {
            if (Window* w = Find(progress)) w->visible = false;
        });
        At(clock + 5500, [this, progress] {
            auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.id == progress; });
            if (it == windows_.end()) return;
            const Window sunk = *it;
            windows_.erase(it);
            windows_.push_back(sunk);
        });
        At(clock + 23000, [this, progress] {
            std::erase_if(windows_, [&](const Window& w) { return w.id == progress; });
            if (foreground_ == progress) foreground_ = 0;
        });
    } else if (kind == "export" && x == 540 && y == 406) {
        if (clock < mattingReadyAt_) {
            log.push_back("refused: matting");
            return;
        }
        if (exportNever) return;
        const bool late = lateExportTakes > 0 && exports_++ == 0;
        // What is exported is the draft as it is now: a late file still holds this clip.
        DraftDocument draft;
        draft.LoadFile(draftFile_);
        const int64_t lengthUs = late && lateExportLengthUs > 0 ? lateExportLengthUs
                                 : exportLengthUs > 0            ? exportLengthUs
                                                                 : draft.GetInt64("//duration");
        ScheduleExport(late ? lateExportTakes : exportTakes, ExportContent(), lengthUs,
                       late && lateExportWrites > 0 ? lateExportWrites : exportWrites, late);
    }
}

}  // namespace plemora::testing
