// The screen, mouse, keyboard and clock as the editor scripts use them. The Win32 implementation is real
// input; tests use a model of the editor with a virtual clock.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "foundation/dpi.h"

namespace plemora {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// Width and height of a window's client area.
struct ClientSize {
    int width = 0, height = 0;
    bool operator==(const ClientSize&) const = default;
};

struct Bounds {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// A program file's version, the four numbers of its version resource.
struct FileVersion {
    int major = 0, minor = 0, patch = 0, build = 0;
    bool operator==(const FileVersion&) const = default;
};

using WindowId = uintptr_t;  // 0: no window
using ProcessId = uint32_t;  // 0: none

// What came of asking for a process to end.
enum class Ending {
    Ended,         // it was running the program named, and has ended
    Gone,          // no process has that id any more
    OtherProgram,  // the id now belongs to another program, which was left alone
    Failed,        // the system refused, or the process did not end in time
};

inline constexpr std::string_view kEditorWindowClass = "Qt5152QWindowOwnDCIcon";
inline constexpr std::string_view kEditorWindowTitle = "JianyingPro";

class Desktop {
public:
    virtual ~Desktop() = default;
    // The topmost visible top-level window of the editor's class and title. The editor hides windows it is done
    // with (its recognition progress) and keeps them for a while: a hidden one is never returned.
    virtual WindowId FindEditorWindow() = 0;
    virtual Bounds GetWindowBounds(WindowId window) = 0;  // frame included, screen pixels
    virtual Point ClientOrigin(WindowId window) = 0;      // the client area's top-left on the screen
    virtual ClientSize ClientAreaSize(WindowId window) = 0;  // in the same pixels as ClientOrigin
    virtual Point GetCursorPoint() = 0;
    virtual void SetCursorPoint(Point screen) = 0;
    virtual void MouseClick(int kind) = 0;  // press and release at the pointer: 1 left, 2 right
    virtual void PressKeyChord(int first, int second) = 0;
    virtual void RequestClose(WindowId window) = 0;
    virtual bool IsWindowVisible(WindowId window) = 0;
    virtual ProcessId ProcessOf(WindowId window) = 0;
    // The process of the top-level window under a screen point; 0 when none is there.
    virtual ProcessId ProcessAtPoint(Point screen) = 0;
    // The title of that window, to tell the user which window is in the way.
    virtual std::string TitleAtPoint(Point screen) = 0;
    virtual WindowId ForegroundWindow() = 0;
    // Restores the window when it is minimised and makes it the foreground window. True when it is.
    virtual bool BringToFront(WindowId window) = 0;
    // Waits the milliseconds while the thread's messages are served. False when `stop` cut it short.
    virtual bool Sleep(int64_t milliseconds, std::stop_token stop) = 0;
    // Milliseconds of a clock that only goes forward, the one Sleep waits by.
    virtual int64_t Milliseconds();
    // The DPI at which this thread gives `window` the scripts' 96-DPI client points: 96 where the system maps
    // them for the thread, else the DPI the editor's interface appears at.
    virtual int ScriptDpi(WindowId window) = 0;

    // What a batch needs to bring a lost editor back and to show what the screen held when a step failed.
    // The full path of the program the process runs; empty once it has ended. Taken while the editor is
    // known good, it is what to end and to start again later.
    virtual std::string ProcessImagePath(ProcessId process) = 0;
    // Ends the process only while it still runs `imagePath` (letter case aside): an id is reused once its
    // process ends, and no other program may ever be ended in the editor's place. Waits until it has ended.
    virtual Ending EndProcess(ProcessId process, std::string_view imagePath, std::string* error) = 0;
    // Starts the program with no arguments, in its own folder (the editor finds its files from there, as when
    // started from its shortcut). Its process; 0, with the reason, when it could not start.
    virtual ProcessId StartProgram(std::string_view path, std::string* error) = 0;
    // Whether the window's thread takes a message within the milliseconds: a hung editor's does not, and the
    // question must not hang with it.
    virtual bool IsAnswering(WindowId window, int milliseconds) = 0;
    // The whole screen, all monitors, as a PNG file at `path`. False, with the reason, when it cannot be taken
    // (a locked screen) or written.
    virtual bool SaveScreenPicture(std::string_view path, std::string* error) = 0;
    // The version of the program file at `path`, read afresh: an update replaces the file under a running
    // editor. None when the file has no version, cannot be read, or the desktop cannot tell.
    virtual std::optional<FileVersion> ProgramFileVersion(std::string_view /*path*/) { return std::nullopt; }
    // A digest of the pixels the window's client area shows on the screen now: equal digests, an unchanged
    // picture. None when it cannot be seen (minimised, hidden, a locked screen); a desktop that cannot look
    // gives none, and the settling waits keep their fixed times.
    virtual std::optional<uint64_t> ClientPictureDigest(WindowId) { return std::nullopt; }
};

// What ScriptDpi is: a thread that runs DPI-unaware (Windows 10 1607 and later) sees every window at 96 DPI
// and the system maps its points, for an editor stretched by Windows and for one that scales itself alike.
// Elsewhere the thread sees pixels, and the editor's interface appears at the display's DPI either way.
int ScriptDpiFor(bool threadUnaware, int systemDpi);

// Milliseconds of `amount` units: 0 ms, 1 s, 2 min, 3 h, any other n stands for n ms.
int64_t DelayMilliseconds(int64_t amount, int64_t unit);
// False when stopped. Zero and negative amounts return at once.
bool Delay(Desktop& desktop, int64_t amount, int64_t unit, std::stop_token stop);

// FNV-1a over the picture's size and its pixels, a word at a time: cheap enough for ten pictures a second.
uint64_t PixelDigest(int width, int height, std::span<const uint32_t> pixels);

// A 96-DPI client point on the screen, scaled to `dpi`.
Point ClientToScreen(Point clientOrigin, int x, int y, int dpi = kDesignDpi);

#ifdef _WIN32
Desktop& SystemDesktop();
// Makes the calling thread see every window, and give every point, at 96 DPI, the system mapping them for it
// (Windows 10 1607 and later; false elsewhere). For threads that drive the editor and make no window.
bool SeeWindowsAtDesignDpi();
#endif

}  // namespace plemora
