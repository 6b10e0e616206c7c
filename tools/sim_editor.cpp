// A stand-in for the video editor, for tests and the demo: windows of the editor's class and title, a
// draft list of 864 x 582, an editing window opened by a click at (288, 286), an export dialog opened by
// Ctrl+E, and an export started by a click at (540, 406) that writes "<draft>.mp4" into the export
// folder, recording what it found in the draft. Every click and key is logged with client coordinates.
//   sim_editor.exe DRAFT_ROOT EXPORT_FOLDER LOG_FILE [MATTING_MS [OPTIONS]]
// MATTING_MS: how long after opening the draft "plemora" its export is refused (the editor's matting).
// OPTIONS: "hang-first-export": the first export starts and never ends. "export-ms=N": an export takes N ms
// (1500 by default), as a real one takes tens of seconds. "dpi-unaware" and "dpi-aware": on a
// scaled display, an editor that Windows stretches, and one that scales its own interface. Both lay their
// windows and hit areas out at the display's scale (Wine stretches no window, so the stretch is modelled
// here); the first logs clicks at 96-DPI client points, as Windows hands them to it, the second in pixels.
// A recognition hears the draft's first video; what it heard is in the next export. The editing window saves the
// draft as it was opened when it closes, with what was heard ("recognised_subtitles") and, as the editor's
// recognition does, a text track of its cues: "第k句" every 2.5 s of the draft's length.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/paths.h"
#include "common/win32/wide.h"
#include "drafts/draft_document.h"
#include "recognition.h"

namespace {

using plemora::Narrow;
using plemora::Wide;

constexpr wchar_t kClass[] = L"Qt5152QWindowOwnDCIcon";
constexpr wchar_t kTitle[] = L"JianyingPro";
constexpr UINT_PTR kExportTimer = 1, kHideTimer = 2, kShowTimer = 3;

std::wstring gDrafts, gExports, gLog;
DWORD gMattingMs = 0;
std::chrono::steady_clock::time_point gMattingReady;
HWND gList = nullptr;
bool gHangFirstExport = false, gExportStarted = false;
UINT gExportMs = 1500;
std::string gRecognised;  // the speech heard in the open editing window
int gDpi = 96;            // the display's, when a DPI mode was asked for
bool gLogsPixels = false;
std::filesystem::path gOpenDraft;  // the draft of the open editing window, as it was opened
plemora::DraftDocument gOpenContent;
constexpr char kSubtitlesKey[] = "//recognised_subtitles";

enum class Kind { List, Editing, Export };

void Log(const std::string& line) {
    if (FILE* f = _wfopen(gLog.c_str(), L"ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

const char* Name(Kind kind) { return kind == Kind::List ? "list" : kind == Kind::Editing ? "editing" : "export"; }

int Scaled(int value) { return MulDiv(value, gDpi, 96); }

// A hit area of the 96-DPI layout, within the rounding a scaled display brings.
bool Hits(int x, int y, int designX, int designY) {
    return std::abs(x - Scaled(designX)) <= 1 && std::abs(y - Scaled(designY)) <= 1;
}

HWND Open(Kind kind, int x, int y, int width, int height) {
    width = Scaled(width), height = Scaled(height);
    HWND hwnd = CreateWindowExW(0, kClass, kTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, x, y, width, height,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(kind));
    SetWindowPos(hwnd, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    return hwnd;
}

// The editor lists drafts newest first: the one whose content changed last.
std::filesystem::path NewestDraft() {
    std::filesystem::path newest;
    std::filesystem::file_time_type newestTime{};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(gDrafts, ec)) {
        const auto content = entry.path() / L"draft_content.json";
        std::error_code timeError;
        const auto time = std::filesystem::last_write_time(content, timeError);
        if (!timeError && (newest.empty() || time > newestTime)) newest = entry.path(), newestTime = time;
    }
    return newest;
}

void Export() {
    const std::filesystem::path draftFolder = NewestDraft();
    plemora::DraftDocument draft;
    draft.LoadFile(plemora::FromFsPath(draftFolder / L"draft_content.json"));
    std::string content = "draft=" + plemora::FromFsPath(draftFolder.filename());
    for (int i = 1; i <= draft.CountAt("//materials.videos"); ++i) {
        content +=
            ";video" + std::to_string(i) + "=" + draft.GetText("//materials.videos[" + std::to_string(i) + "].path");
    }
    content += ";duration=" + std::to_string(draft.GetInt64("//duration"));
    const std::string subtitles =
        draft.GetText(kSubtitlesKey) + (gRecognised.empty() ? std::string() : "[" + gRecognised + "]");
    if (!subtitles.empty()) content += ";subtitles=" + subtitles;
    const std::wstring target = gExports + L"\\" + draftFolder.filename().wstring() + L".mp4";
    if (FILE* f = _wfopen(target.c_str(), L"wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    Log("exported " + plemora::FromFsPath(draftFolder.filename()));
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const auto kind = static_cast<Kind>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_LBUTTONUP: {
            const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
            const int shownX = gLogsPixels ? x : MulDiv(x, 96, gDpi), shownY = gLogsPixels ? y : MulDiv(y, 96, gDpi);
            Log(std::string("click ") + Name(kind) + " " + std::to_string(shownX) + "," + std::to_string(shownY));
            if (kind == Kind::List && Hits(x, y, 288, 286)) {
                gOpenDraft = NewestDraft() / L"draft_content.json";
                gOpenContent.LoadFile(plemora::FromFsPath(gOpenDraft));
                Open(Kind::Editing, 60, 40, 1280, 720);
                gMattingReady = std::chrono::steady_clock::now() + std::chrono::milliseconds(gMattingMs);
            } else if (kind == Kind::Editing && (Hits(x, y, 193, 246) || Hits(x, y, 453, 320))) {
                plemora::DraftDocument draft;
                draft.LoadFile(plemora::FromFsPath(NewestDraft() / L"draft_content.json"));
                gRecognised = draft.GetText("//materials.videos[1].path");
                SetTimer(hwnd, kHideTimer, 3000, nullptr);  // recognition, then a moment hidden
            } else if (kind == Kind::Export && Hits(x, y, 540, 406)) {
                // Only the matting template needs matting before it can be exported.
                if (NewestDraft().filename() == L"plemora" && std::chrono::steady_clock::now() < gMattingReady) {
                    Log("refused: matting");
                } else if (gHangFirstExport && !gExportStarted) {
                    gExportStarted = true;
                    Log("export hangs");
                } else {
                    gExportStarted = true;
                    SetTimer(gList, kExportTimer, gExportMs, nullptr);
                }
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (wp == 'E' && (GetKeyState(VK_CONTROL) & 0x8000)) {
                Log(std::string("key ctrl+e in ") + Name(kind));
                if (kind == Kind::Editing) Open(Kind::Export, 300, 160, 600, 500);
            }
            return 0;
        case WM_TIMER:
            KillTimer(hwnd, wp);
            if (wp == kExportTimer) Export();
            if (wp == kHideTimer) {
                ShowWindow(hwnd, SW_HIDE);
                SetTimer(hwnd, kShowTimer, 1000, nullptr);
            }
            if (wp == kShowTimer) ShowWindow(hwnd, SW_SHOW);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            RECT client;
            GetClientRect(hwnd, &client);
            static const wchar_t* kCaptions[] = {L"模拟剪映：草稿列表（第一个草稿在 288,286）",
                                                 L"模拟剪映：编辑窗口（Ctrl+E 导出）",
                                                 L"模拟剪映：导出对话框（导出按钮在 540,406）"};
            SetBkMode(dc, TRANSPARENT);
            HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Microsoft YaHei");
            HGDIOBJ old = SelectObject(dc, font);
            client.top += 24;
            DrawTextW(dc, kCaptions[static_cast<int>(kind)], -1, &client, DT_CENTER | DT_TOP | DT_SINGLELINE);
            if (kind == Kind::List) Rectangle(dc, Scaled(248), Scaled(256), Scaled(328), Scaled(316));
            if (kind == Kind::Export) Rectangle(dc, Scaled(500), Scaled(386), Scaled(580), Scaled(426));
            SelectObject(dc, old);
            DeleteObject(font);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_CLOSE:
            Log(std::string("close ") + Name(kind));
            // As the editor: the open draft is saved as it is held, whatever the file says by now.
            if (kind == Kind::Editing && !gOpenDraft.empty()) {
                if (!gRecognised.empty()) {
                    gOpenContent.SetText(kSubtitlesKey, gOpenContent.GetText(kSubtitlesKey) + "[" + gRecognised + "]");
                    plemora::draftgen::AddRecognisedCues(gOpenContent);
                }
                gOpenContent.SaveFile(plemora::FromFsPath(gOpenDraft));
                gOpenDraft.clear();
                gRecognised.clear();
            }
            if (kind != Kind::List) DestroyWindow(hwnd);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fwprintf(stderr, L"usage: sim_editor DRAFT_ROOT EXPORT_FOLDER LOG_FILE [MATTING_MS [OPTIONS]]\n");
        return 2;
    }
    gDrafts = argv[1];
    gExports = argv[2];
    gLog = argv[3];
    gMattingMs = argc > 4 ? static_cast<DWORD>(_wtoi(argv[4])) : 0;
    const std::wstring options = argc > 5 ? argv[5] : L"";
    gHangFirstExport = options.find(L"hang-first-export") != std::wstring::npos;
    if (const size_t at = options.find(L"export-ms="); at != std::wstring::npos)
        gExportMs = static_cast<UINT>(_wtoi(options.c_str() + at + 10));
    gLogsPixels = options.find(L"dpi-aware") != std::wstring::npos;
    if (gLogsPixels || options.find(L"dpi-unaware") != std::wstring::npos) {
        // Pixels in, pixels out: what Windows would do for either kind of editor is done here.
        SetProcessDPIAware();
        HDC screen = GetDC(nullptr);
        gDpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
    }
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
    gList = Open(Kind::List, 100, 100, 864, 582);
    Log("ready");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
