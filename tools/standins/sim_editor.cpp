// A stand-in for the video editor, for tests and the demo: windows of the editor's class and title, a
// draft list of 864 x 582, an editing window opened by a click at (288, 286), an export dialog opened by
// Ctrl+E, and an export started by a click at (540, 406) that writes "<draft>.mp4" into the export
// folder, recording what it found in the draft. Every click and key is logged with client coordinates.
//   sim-editor.exe DRAFT_ROOT EXPORT_FOLDER LOG_FILE [MATTING_MS [OPTIONS]]
// MATTING_MS: how long after opening the draft "plemora" its export is refused (the editor's matting).
// OPTIONS: "hang-first-export": the first export starts and never ends. "late-first-export=N": the first export
// lands N ms after its click, as an export the batch gave up on. "export-ms=N": an export takes N ms (1500 by
// default), as a real one takes tens of seconds. "open-ms=N": the draft's editing window opens N ms after the
// click, as a long template on a slow PC. "dialog-ms=N": the export dialog opens N ms after Ctrl+E.
// "dpi-unaware" and "dpi-aware": on a
// scaled display, an editor that Windows stretches, and one that scales its own interface. Both lay their
// windows and hit areas out at the display's scale (Wine stretches no window, so the stretch is modelled
// here); the first logs clicks at 96-DPI client points, as Windows hands them to it, the second in pixels.
// A recognition hears the draft's first video; what it heard is in the next export. It shows its progress in a
// window of the editor's class and title, which it hides after 3 s (leaving it the focus), sinks to the bottom
// 2.5 s later and destroys 20 s after it came, as the editor does. The editing window saves the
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
constexpr UINT_PTR kExportTimer = 1, kHideTimer = 2, kSinkTimer = 3, kDestroyTimer = 4, kOpenTimer = 5,
                   kDialogTimer = 6, kLateExportTimer = 7;

std::wstring gDrafts, gExports, gLog;
DWORD gMattingMs = 0;
std::chrono::steady_clock::time_point gMattingReady;
HWND gList = nullptr;
bool gHangFirstExport = false, gExportStarted = false;
UINT gExportMs = 1500, gLateFirstExportMs = 0, gOpenMs = 0, gDialogMs = 0;
std::string gPendingExport, gLateExport;  // what the export under way, and the late one, will write
std::string gRecognised;  // the speech heard in the open editing window
int gDpi = 96;            // the display's, when a DPI mode was asked for
bool gLogsPixels = false;
std::filesystem::path gOpenDraft;  // the draft of the open editing window, as it was opened
plemora::DraftDocument gOpenContent;
constexpr char kSubtitlesKey[] = "//recognised_subtitles";

enum class Kind { List, Editing, Export, Progress };

void Log(const std::string& line) {
    if (FILE* f = _wfopen(gLog.c_str(), L"ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

const char* Name(Kind kind) {
    static const char* kNames[] = {"list", "editing", "export", "progress"};
    return kNames[static_cast<int>(kind)];
}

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

// "<export file>|<content>": what exporting the newest draft writes, taken when the export starts.
std::string ExportNow() {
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
    return plemora::FromFsPath(draftFolder.filename()) + "|" + content;
}

void WriteExport(const std::string& export_) {
    const std::string draft = export_.substr(0, export_.find('|')), content = export_.substr(export_.find('|') + 1);
    const std::wstring target = gExports + L"\\" + Wide(draft) + L".mp4";
    if (FILE* f = _wfopen(target.c_str(), L"wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    Log("exported " + draft);
}

void OpenDraft() {
    gOpenDraft = NewestDraft() / L"draft_content.json";
    gOpenContent.LoadFile(plemora::FromFsPath(gOpenDraft));
    Open(Kind::Editing, 60, 40, 1280, 720);
    gMattingReady = std::chrono::steady_clock::now() + std::chrono::milliseconds(gMattingMs);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const auto kind = static_cast<Kind>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_LBUTTONUP: {
            const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
            const int shownX = gLogsPixels ? x : MulDiv(x, 96, gDpi), shownY = gLogsPixels ? y : MulDiv(y, 96, gDpi);
            Log(std::string("click ") + Name(kind) + " " + std::to_string(shownX) + "," + std::to_string(shownY));
            if (kind == Kind::List && Hits(x, y, 288, 286)) {
                if (gOpenMs == 0) {
                    OpenDraft();
                } else {
                    SetTimer(gList, kOpenTimer, gOpenMs, nullptr);
                }
            } else if (kind == Kind::Editing && (Hits(x, y, 193, 246) || Hits(x, y, 453, 320))) {
                plemora::DraftDocument draft;
                draft.LoadFile(plemora::FromFsPath(NewestDraft() / L"draft_content.json"));
                gRecognised = draft.GetText("//materials.videos[1].path");
                RECT editing;
                GetWindowRect(hwnd, &editing);
                HWND progress = Open(Kind::Progress, editing.left + 200, editing.top + 200, 400, 150);
                SetTimer(progress, kHideTimer, 3000, nullptr);
                SetTimer(progress, kDestroyTimer, 20000, nullptr);
            } else if (kind == Kind::Export && Hits(x, y, 540, 406)) {
                // Only the matting template needs matting before it can be exported.
                if (NewestDraft().filename() == L"plemora" && std::chrono::steady_clock::now() < gMattingReady) {
                    Log("refused: matting");
                } else if (gHangFirstExport && !gExportStarted) {
                    gExportStarted = true;
                    Log("export hangs");
                } else if (gLateFirstExportMs > 0 && !gExportStarted) {
                    gExportStarted = true;
                    gLateExport = ExportNow();
                    SetTimer(gList, kLateExportTimer, gLateFirstExportMs, nullptr);
                    Log("export late");
                } else {
                    gExportStarted = true;
                    gPendingExport = ExportNow();
                    SetTimer(gList, kExportTimer, gExportMs, nullptr);
                }
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (wp == 'E' && (GetKeyState(VK_CONTROL) & 0x8000)) {
                Log(std::string("key ctrl+e in ") + Name(kind) + (IsWindowVisible(hwnd) ? "" : " (hidden)"));
                if (kind == Kind::Editing) {
                    if (gDialogMs == 0) {
                        Open(Kind::Export, 300, 160, 600, 500);
                    } else {
                        SetTimer(hwnd, kDialogTimer, gDialogMs, nullptr);
                    }
                }
            }
            return 0;
        case WM_TIMER:
            KillTimer(hwnd, wp);
            if (wp == kExportTimer) WriteExport(gPendingExport);
            if (wp == kLateExportTimer) WriteExport(gLateExport);
            if (wp == kOpenTimer) OpenDraft();
            if (wp == kDialogTimer) Open(Kind::Export, 300, 160, 600, 500);
            if (wp == kHideTimer) {
                ShowWindow(hwnd, SW_HIDE);
                SetTimer(hwnd, kSinkTimer, 2500, nullptr);
            }
            if (wp == kSinkTimer)
                SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            if (wp == kDestroyTimer) DestroyWindow(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            RECT client;
            GetClientRect(hwnd, &client);
            static const wchar_t* kCaptions[] = {L"模拟剪映：草稿列表（第一个草稿在 288,286）",
                                                 L"模拟剪映：编辑窗口（Ctrl+E 导出）",
                                                 L"模拟剪映：导出对话框（导出按钮在 540,406）",
                                                 L"模拟剪映：正在识别字幕"};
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
        std::fwprintf(stderr, L"usage: sim-editor DRAFT_ROOT EXPORT_FOLDER LOG_FILE [MATTING_MS [OPTIONS]]\n");
        return 2;
    }
    gDrafts = argv[1];
    gExports = argv[2];
    gLog = argv[3];
    gMattingMs = argc > 4 ? static_cast<DWORD>(_wtoi(argv[4])) : 0;
    const std::wstring options = argc > 5 ? argv[5] : L"";
    gHangFirstExport = options.find(L"hang-first-export") != std::wstring::npos;
    const auto number = [&](const wchar_t* name, UINT& value) {
        const std::wstring key = std::wstring(name) + L"=";
        if (const size_t at = options.find(key); at != std::wstring::npos)
            value = static_cast<UINT>(_wtoi(options.c_str() + at + key.size()));
    };
    number(L"export-ms", gExportMs);
    number(L"late-first-export", gLateFirstExportMs);
    number(L"open-ms", gOpenMs);
    number(L"dialog-ms", gDialogMs);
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
