#include <windows.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "common/atomic_file.h"
#include "common/error_text.h"
#include "common/png.h"
#include "common/win32/dyn_calls.h"
#include "common/win32/handles.h"
#include "common/win32/system_error.h"
#include "common/win32/wide.h"
#include "ui_driver/desktop.h"
#include "ui_driver/message_wait_win32.h"

namespace plemora {
namespace {

// How often, and how far apart, a pointer move is checked before the next input: 300 ms at the most.
constexpr int kPointerChecks = 12;
constexpr DWORD kPointerCheckMillis = 25;
// How long a terminated process may take to be gone; longer, and the system is stuck.
constexpr DWORD kEndingMillis = 10'000;

HWND H(WindowId id) { return reinterpret_cast<HWND>(id); }

bool ThreadIsDpiUnaware() {
    const auto context = Dyn().GetThreadDpiAwarenessContext;
    const auto awareness = Dyn().GetAwarenessFromDpiAwarenessContext;
    return context && awareness && awareness(context()) == DPI_AWARENESS_UNAWARE;
}

// The image path of an open process; empty once it has ended (its handle can outlive it).
std::wstring ImageOf(HANDLE process) {
    if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT) return {};
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return {};
    path.resize(size);
    return path;
}

bool SamePath(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// A DPI-unaware thread would see, and copy, a scaled-down screen: the picture is taken aware of the pixels.
class PixelAwareThread {
public:
    PixelAwareThread() {
        if (const auto set = Dyn().SetThreadDpiAwarenessContext) before_ = set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    }
    ~PixelAwareThread() {
        if (before_) Dyn().SetThreadDpiAwarenessContext(before_);
    }
    PixelAwareThread(const PixelAwareThread&) = delete;
    PixelAwareThread& operator=(const PixelAwareThread&) = delete;

private:
    DPI_AWARENESS_CONTEXT before_ = nullptr;
};

struct ScreenRelease {
    static bool IsSome(HDC h) { return h != nullptr; }
    static void Close(HDC h) { ReleaseDC(nullptr, h); }
};
struct MemoryDcRelease {
    static bool IsSome(HDC h) { return h != nullptr; }
    static void Close(HDC h) { DeleteDC(h); }
};

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : kDesignDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi;
}

class Win32Desktop final : public Desktop {
public:
    WindowId FindEditorWindow() override {
        static const std::wstring cls = Wide(kEditorWindowClass), title = Wide(kEditorWindowTitle);
        // In Z order, hidden windows included: the first visible one is the editor's window.
        HWND window = nullptr;
        while ((window = FindWindowExW(nullptr, window, cls.c_str(), title.c_str())) != nullptr) {
            if (::IsWindowVisible(window)) return reinterpret_cast<WindowId>(window);
        }
        return 0;
    }
    Bounds GetWindowBounds(WindowId window) override {
        RECT r{};
        if (window) GetWindowRect(H(window), &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    Point ClientOrigin(WindowId window) override {
        POINT p{0, 0};
        if (window) ClientToScreen(H(window), &p);
        return {p.x, p.y};
    }
    ClientSize ClientAreaSize(WindowId window) override {
        RECT client{};
        if (window) GetClientRect(H(window), &client);
        return {client.right, client.bottom};
    }
    Point GetCursorPoint() override {
        POINT p{};
        GetCursorPos(&p);
        return {p.x, p.y};
    }
    // Under Wine the X server moves the pointer after the call returns, and a late motion of an earlier
    // move can undo it (seen on a loaded machine). So the pointer must be seen in place twice, a moment
    // apart, before the next input: clicks land where meant, and the user's pointer really comes back.
    void SetCursorPoint(Point p) override {
        SetCursorPos(p.x, p.y);
        int seen = 0;
        for (int attempt = 0; attempt < kPointerChecks && seen < 2; ++attempt) {
            ::Sleep(kPointerCheckMillis);
            POINT now{};
            if (GetCursorPos(&now) && now.x == p.x && now.y == p.y) {
                ++seen;
            } else {
                seen = 0;
                SetCursorPos(p.x, p.y);
            }
        }
    }
    void MouseClick(int kind) override {
        const DWORD flags =
            kind == 2 ? (MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP) : (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
        mouse_event(flags, 0, 0, 0, 0);
    }
    void PressKeyChord(int first, int second) override {
        keybd_event(static_cast<BYTE>(first), 0, 0, 0);
        keybd_event(static_cast<BYTE>(second), 0, 0, 0);
        keybd_event(static_cast<BYTE>(first), 0, KEYEVENTF_KEYUP, 0);
        keybd_event(static_cast<BYTE>(second), 0, KEYEVENTF_KEYUP, 0);
    }
    void RequestClose(WindowId window) override { PostMessageW(H(window), WM_CLOSE, 0, 0); }
    bool IsWindowVisible(WindowId window) override { return window && ::IsWindowVisible(H(window)); }
    ProcessId ProcessOf(WindowId window) override {
        DWORD process = 0;
        if (window) GetWindowThreadProcessId(H(window), &process);
        return process;
    }
    ProcessId ProcessAtPoint(Point screen) override {
        HWND under = WindowFromPoint(POINT{screen.x, screen.y});
        if (!under) return 0;
        HWND root = GetAncestor(under, GA_ROOT);
        return ProcessOf(reinterpret_cast<WindowId>(root ? root : under));
    }
    std::string TitleAtPoint(Point screen) override {
        HWND under = WindowFromPoint(POINT{screen.x, screen.y});
        HWND root = under ? GetAncestor(under, GA_ROOT) : nullptr;
        wchar_t title[256] = {};
        if (root || under) GetWindowTextW(root ? root : under, title, static_cast<int>(std::size(title)));
        return Narrow(title);
    }
    WindowId ForegroundWindow() override { return reinterpret_cast<WindowId>(GetForegroundWindow()); }
    bool BringToFront(WindowId window) override {
        HWND target = H(window);
        if (!target) return false;
        // Asynchronous: a hung editor must not hold the batch (and its stop) here.
        if (IsIconic(target)) ShowWindowAsync(target, SW_RESTORE);
        if (GetForegroundWindow() == target) return true;
        // Allowed while this program is in front (the batch was started from its window or hotkey). Once
        // the editor is, the system may refuse: joined to the foreground window's input, the call is allowed.
        if (!SetForegroundWindow(target) || GetForegroundWindow() != target) {
            const DWORD ours = GetCurrentThreadId();
            const DWORD theirs = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
            const bool joined = theirs && theirs != ours && AttachThreadInput(ours, theirs, TRUE);
            SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
            SetForegroundWindow(target);
            if (joined) AttachThreadInput(ours, theirs, FALSE);
        }
        return GetForegroundWindow() == target;
    }

    bool Sleep(int64_t milliseconds, std::stop_token stop) override { return WaitServingMessages(milliseconds, stop); }
    int ScriptDpi(WindowId) override { return ScriptDpiFor(ThreadIsDpiUnaware(), SystemDpi()); }

    std::string ProcessImagePath(ProcessId process) override {
        const UniqueHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, process));
        return handle ? Narrow(ImageOf(handle.get())) : std::string();
    }
    Ending EndProcess(ProcessId process, std::string_view imagePath, std::string* error) override {
        // The path is checked through the very handle that ends it: the id cannot change hands in between.
        const UniqueHandle handle(
            OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, process));
        if (!handle) {
            const DWORD code = GetLastError();
            if (code == ERROR_INVALID_PARAMETER) return Ending::Gone;
            Fail(error, "无法打开进程 " + std::to_string(process) + "：" + SystemErrorText(code));
            return Ending::Failed;
        }
        if (WaitForSingleObject(handle.get(), 0) == WAIT_OBJECT_0) return Ending::Gone;
        const std::wstring image = ImageOf(handle.get());
        if (image.empty()) {
            const DWORD code = GetLastError();
            if (WaitForSingleObject(handle.get(), 0) == WAIT_OBJECT_0) return Ending::Gone;
            Fail(error, "无法读取进程 " + std::to_string(process) + " 的程序路径：" + SystemErrorText(code));
            return Ending::Failed;
        }
        if (!SamePath(image, Wide(imagePath))) {
            Fail(error, "进程 " + std::to_string(process) + " 运行的是“" + Narrow(image) + "”，不是“" +
                            std::string(imagePath) + "”");
            return Ending::OtherProgram;
        }
        // A process that is ending already refuses it, and is as good as ended.
        if (!TerminateProcess(handle.get(), 1)) {
            const DWORD code = GetLastError();
            if (WaitForSingleObject(handle.get(), 0) != WAIT_OBJECT_0) {
                Fail(error, "无法结束进程 " + std::to_string(process) + "：" + SystemErrorText(code));
                return Ending::Failed;
            }
        }
        if (WaitForSingleObject(handle.get(), kEndingMillis) != WAIT_OBJECT_0) {
            Fail(error, "进程 " + std::to_string(process) + " 没有结束");
            return Ending::Failed;
        }
        return Ending::Ended;
    }
    ProcessId StartProgram(std::string_view path, std::string* error) override {
        const std::wstring program = Wide(path);
        const size_t slash = program.find_last_of(L"\\/");
        const std::wstring folder = slash == std::wstring::npos ? std::wstring() : program.substr(0, slash + 1);
        std::wstring command = L"\"" + program + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
            Fail(error, "无法启动“" + std::string(path) + "”：" + LastErrorText());
            return 0;
        }
        const UniqueHandle processHandle(started.hProcess), threadHandle(started.hThread);
        return started.dwProcessId;
    }
    bool IsAnswering(WindowId window, int milliseconds) override {
        DWORD_PTR result = 0;
        return window && SendMessageTimeoutW(H(window), WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                                             static_cast<UINT>(std::max(milliseconds, 1)), &result) != 0;
    }
    bool SaveScreenPicture(std::string_view path, std::string* error) override {
        const PixelAwareThread aware;
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
        if (width <= 0 || height <= 0) return Fail(error, "屏幕大小不明");
        const Owned<HDC, ScreenRelease> screen(GetDC(nullptr));
        if (!screen) return Fail(error, "无法读取屏幕：" + LastErrorText());
        const Owned<HDC, MemoryDcRelease> memory(CreateCompatibleDC(screen.get()));
        // Top-down 32-bit rows: in memory, each pixel is the 0x..RRGGBB word the encoder takes.
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        void* bits = nullptr;
        const UniqueBitmap picture(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!memory || !picture || !bits) return Fail(error, "无法为屏幕画面分配内存：" + LastErrorText());
        const HGDIOBJ before = SelectObject(memory.get(), picture.get());
        const bool copied =
            BitBlt(memory.get(), 0, 0, width, height, screen.get(), left, top, SRCCOPY | CAPTUREBLT) != 0;
        const DWORD code = GetLastError();
        SelectObject(memory.get(), before);
        if (!copied) return Fail(error, "无法复制屏幕画面：" + SystemErrorText(code));
        GdiFlush();
        const std::string png = EncodePng(
            width, height,
            std::span(static_cast<const uint32_t*>(bits), static_cast<size_t>(width) * static_cast<size_t>(height)));
        std::string why;
        if (WriteFileAtomically(path, png, &why)) return true;
        return Fail(error, "无法保存屏幕画面：" + FileFailure(path, why));
    }
    std::optional<FileVersion> ProgramFileVersion(std::string_view path) override {
        if (path.empty()) return std::nullopt;
        const std::wstring file = Wide(path);
        DWORD unused = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &unused);
        if (size == 0) return std::nullopt;
        std::vector<unsigned char> data(size);
        if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return std::nullopt;
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
            length < sizeof *fixed || fixed->dwSignature != VS_FFI_SIGNATURE)
            return std::nullopt;
        return FileVersion{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                           HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
    }
    // The screen's pixels where the client area lies, whatever covers it: a window over it that changes is a
    // change too, and the wait keeps its fixed time.
    std::optional<uint64_t> ClientPictureDigest(WindowId window) override {
        HWND hwnd = H(window);
        if (!hwnd || !::IsWindowVisible(hwnd) || IsIconic(hwnd)) return std::nullopt;
        const PixelAwareThread aware;
        RECT client{};
        if (!GetClientRect(hwnd, &client)) return std::nullopt;
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        const int width = client.right - client.left, height = client.bottom - client.top;
        if (width <= 0 || height <= 0) return std::nullopt;
        const Owned<HDC, ScreenRelease> screen(GetDC(nullptr));
        if (!screen) return std::nullopt;
        // Ten pictures a second of the same window: the memory they are copied into is kept from one to the next.
        const std::lock_guard lock(digestLock_);
        if (!digestMemory_ || width != digestWidth_ || height != digestHeight_) {
            digestMemory_.reset();  // the picture is let go before it goes
            digestPicture_.reset();
            digestMemory_.reset(CreateCompatibleDC(screen.get()));
            BITMAPINFO info{};
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
            digestBits_ = nullptr;
            digestPicture_.reset(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &digestBits_, nullptr, 0));
            if (!digestMemory_ || !digestPicture_ || !digestBits_) {
                digestMemory_.reset();
                return std::nullopt;
            }
            SelectObject(digestMemory_.get(), digestPicture_.get());
            digestWidth_ = width, digestHeight_ = height;
        }
        if (!BitBlt(digestMemory_.get(), 0, 0, width, height, screen.get(), client.left, client.top, SRCCOPY))
            return std::nullopt;
        GdiFlush();
        return PixelDigest(width, height,
                           std::span(static_cast<const uint32_t*>(digestBits_),
                                     static_cast<size_t>(width) * static_cast<size_t>(height)));
    }

private:
    // The picture is declared first: the memory it is selected into goes before it.
    std::mutex digestLock_;
    UniqueBitmap digestPicture_;
    Owned<HDC, MemoryDcRelease> digestMemory_;
    void* digestBits_ = nullptr;
    int digestWidth_ = 0, digestHeight_ = 0;
};

}  // namespace

bool SeeWindowsAtDesignDpi() {
    const auto set = Dyn().SetThreadDpiAwarenessContext;
    return set && set(DPI_AWARENESS_CONTEXT_UNAWARE) != nullptr;
}

Desktop& SystemDesktop() {
    static Win32Desktop desktop;
    return desktop;
}

}  // namespace plemora
