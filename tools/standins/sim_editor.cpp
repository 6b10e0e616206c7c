// A stand-in for the video editor, for tests and the demo: windows of the editor's class and title, a
// draft list of 864 x 582, an editing window opened by a click at (288, 286), an export dialog opened by
// Ctrl+E, and an export started by a click at (540, 406) that writes "<draft>.mp4" into the export
// folder: a real MP4 of the draft's length ("duration" of its draft_content.json), and after it, in a free box
// that ends the file, what the export found in the draft. The file is written as the editor writes one: made
// in the export's last 400 ms, half of it first, the rest at the end, held against other writers meanwhile.
// Every click and key is logged with client coordinates. Closing the draft list quits it. Its program file's
// version resource says 2.3.0, as the editor's says its version; sim-editor-3.exe, the same source, says 3.6.0.
//   sim-editor.exe DRAFT_ROOT EXPORT_FOLDER LOG_FILE [MATTING_MS [OPTIONS]]
//   sim-editor.exe    (as the editor starts: the same arguments, on one line, in sim-editor.options beside it)
// MATTING_MS: how long after opening the draft "plemora" its export is refused (the editor's matting).
// OPTIONS: "hang-first-export": the first export starts and never ends. "late-first-export=N": the first export
// lands N ms after its click, as an export the batch gave up on, of the draft as it was when it began (before
// the next export started). "late-first-export-length-ms=N": that late export lasts N ms, not the draft's length.
// "late-first-export-made-ms=N": its file is made N ms before it lands (not 400), so it can be made before the
// next export starts and finished after; an export's file keeps as its last write the time it was made.
// "late-first-export-at-next=N": the first export lands N ms after the next export's click, whenever that comes;
// with "late-first-export-made-at-open" its file is made as the next draft is opened, before that export began.
// "crash-at-export=K": the process ends abruptly in its K-th export (counting every export started), half of
// the file written, as the editor crashing. "hang-at-export=K": there its windows stop answering, the UI thread
// asleep for good, the half-written file held. Both only in the first start (the marker below): a start after
// it exports soundly. "no-list-after-restart": started again (a file
// sim-editor.started beside sim-editor.options, or beside the log in the argument form, says it ran before),
// it never shows its draft list. "export-ms=N": an export takes N ms (1500 by
// default), as a real one takes tens of seconds. "open-ms=N": the draft's editing window opens N ms after the
// click, as a long template on a slow PC. "dialog-ms=N": the export dialog opens N ms after Ctrl+E.
// Faults at numbered opens and exports, counted across starts (the counts in sim-editor.counts beside the log),
// each a list such as "slow-open-at=3,17": "slow-open-at": those drafts open "slow-open-after=N" ms after the
// click (6000 by default). "hang-export-at": those exports start and never end. "late-export-at": those land
// "late-export-after=N" ms after their click (15000 by default), as exports the batch gave up on.
// "crash-export-at": the process ends abruptly there, half of the file written. "wrong-length-at": those
// products last 2 s, whatever their draft's length.
// "dpi-unaware" and "dpi-aware": on a
// scaled display, an editor that Windows stretches, and one that scales its own interface. Both lay their
// windows and hit areas out at the display's scale (Wine stretches no window, so the stretch is modelled
// here); the first logs clicks at 96-DPI client points, as Windows hands them to it, the second in pixels.
// "settle-ms=MIN-MAX": after each state change (a window comes up, or shows again as the one over it closes)
// that window keeps changing for a while drawn from MIN to MAX ms (300-1200 by default; 0-0: never), a
// progress bar and a growing list repainted every 50 ms, as the editor's do; "moving KIND N ms" is logged as
// it starts and "still KIND" once its last change is on the screen. "never-still": it never stops changing.
// "moved-targets=DX,DY": the first draft, the text menu (155,64), the style row (y 45, x 756 to 1006 by 50) and
// the export button lie DX,DY further, as in another version of the editor; a click on one of them logs
// "target NAME" after its click line. "editing-size=W,H": the editing window is W x H (1280 x 720 by default).
// "varied-fields": an export also records what the variations write (the first segment's clip and volume, the
// music's file and ranges, the first text), before its duration.
// A recognition hears the draft's first video; what it heard is in the next export. It shows its progress in a
// window of the editor's class and title, which it hides after 3 s (leaving it the focus), sinks to the bottom
// 2.5 s later and destroys 20 s after it came, as the editor does. The editing window saves the
// draft as it was opened when it closes, with what was heard ("recognised_subtitles") and, as the editor's
// recognition does, a text track of its cues: "第k句" every 2.5 s of the draft's length.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/whole_file.h"
#include "common/win32/wide.h"
#include "drafts/draft_document.h"
#include "mini_media.h"
#include "recognition.h"

namespace {

using plemora::Narrow;
using plemora::Wide;

constexpr wchar_t kClass[] = L"Qt5152QWindowOwnDCIcon";
constexpr wchar_t kTitle[] = L"JianyingPro";
constexpr UINT_PTR kExportTimer = 1, kHideTimer = 2, kSinkTimer = 3, kDestroyTimer = 4, kOpenTimer = 5,
                   kDialogTimer = 6, kLateExportTimer = 7, kExportWrittenTimer = 8, kLateExportWrittenTimer = 9;
constexpr UINT_PTR kChangeTimer = 10;
constexpr UINT kChangeEveryMs = 50;
// How long before an export's end its file is made.
constexpr UINT kWriteMs = 400;
UINT gLateFirstExportMadeMs = kWriteMs;

std::wstring gDrafts, gExports, gLog;
DWORD gMattingMs = 0;
std::chrono::steady_clock::time_point gMattingReady;
HWND gList = nullptr;
bool gHangFirstExport = false, gExportStarted = false;
// "late-first-export-at-next": the first export lands this long after the next one's click.
UINT gLateAtNext = 0;
bool gLateMadeAtOpen = false, gLateBegun = false, gLateLanding = false;
UINT gExportMs = 1500, gLateFirstExportMs = 0, gLateFirstExportLengthMs = 0, gOpenMs = 0, gDialogMs = 0;
UINT gCrashAtExport = 0, gHangAtExport = 0, gExportsStarted = 0;
// "moved-targets" and "editing-size".
int gMovedX = 0, gMovedY = 0, gEditingWidth = 1280, gEditingHeight = 720;
bool gMoved = false;

// An export: its file's name and bytes, taken when it starts, and the file while it is being written.
struct Export {
    std::string draft, bytes;
    UINT number = 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    FILETIME made{};
};
Export gPendingExport, gLateExport;  // the export under way, and the late one

std::string gRecognised;  // the speech heard in the open editing window
int gDpi = 96;            // the display's, when a DPI mode was asked for
bool gLogsPixels = false;
bool gVariedFields = false;  // "varied-fields"
std::filesystem::path gOpenDraft;  // the draft of the open editing window, as it was opened
plemora::DraftDocument gOpenContent;
constexpr char kSubtitlesKey[] = "//recognised_subtitles";

enum class Kind { List, Editing, Export, Progress };

// How long a window keeps changing after a state change: drawn from this range, or for ever.
UINT gSettleMinMs = 300, gSettleMaxMs = 1200;
bool gNeverStill = false;
// The windows changing now: when their change began and how long it lasts.
struct Change {
    ULONGLONG began = 0;
    UINT lasts = 0;
};
std::map<HWND, Change> gChanging;
// The faults drawn for a night: opens and exports by their number across starts.
enum class Fault { None, Hang, Late, Crash, WrongLength };
std::vector<UINT> gSlowOpenAt, gHangExportAt, gLateExportAt, gCrashExportAt, gWrongLengthAt;
UINT gSlowOpenAfterMs = 6000, gLateExportAfterMs = 15000, gOpensEver = 0, gExportsEver = 0;
constexpr UINT kWrongLengthMs = 2000;
std::filesystem::path gCountsFile;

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

UINT DrawSettleMs() {
    static std::mt19937 random(std::random_device{}());
    if (gSettleMaxMs <= gSettleMinMs) return gSettleMinMs;
    return std::uniform_int_distribution<UINT>(gSettleMinMs, gSettleMaxMs)(random);
}

// The window changes from now on for a drawn while, repainted every 50 ms.
void StartChanging(HWND hwnd, Kind kind) {
    const UINT lasts = DrawSettleMs();
    if (!gNeverStill && lasts == 0) return;
    gChanging[hwnd] = {GetTickCount64(), lasts};
    Log(std::string("moving ") + Name(kind) + " " + (gNeverStill ? std::string("never still") : std::to_string(lasts) + " ms"));
    SetTimer(hwnd, kChangeTimer, kChangeEveryMs, nullptr);
}

// The top visible window of the editor after one of its windows went: it shows again, and redraws a while.
void ChangeWindowShownAgain() {
    for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, kClass, kTitle)) != nullptr;) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != GetCurrentProcessId() || !IsWindowVisible(window)) continue;
        StartChanging(window, static_cast<Kind>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        return;
    }
}

// What a changing window draws over its caption's ground: a bar that fills and a list that grows. Nothing once
// it is still.
void PaintChange(HWND hwnd, HDC dc, const RECT& client) {
    const auto it = gChanging.find(hwnd);
    if (it == gChanging.end()) return;
    const ULONGLONG elapsed = GetTickCount64() - it->second.began;
    const int width = client.right - client.left, steps = static_cast<int>(elapsed / kChangeEveryMs);
    const int filled = gNeverStill ? (steps % 40) * width / 40
                                   : static_cast<int>(std::min<ULONGLONG>(elapsed, it->second.lasts) * width /
                                                      std::max<UINT>(1, it->second.lasts));
    RECT bar{client.left, client.bottom - 12, client.left + filled, client.bottom};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    for (int row = 0; row < steps % 12 + 1; ++row) {
        RECT item{client.left + 8, client.top + 60 + row * 14, client.left + 8 + 120, client.top + 60 + row * 14 + 8};
        FillRect(dc, &item, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    }
}

// A target of the layout where "moved-targets" puts it.
bool HitsTarget(int x, int y, int designX, int designY) { return Hits(x, y, designX + gMovedX, designY + gMovedY); }

// The moved target under a click, logged as such; empty for none.
std::string TargetAt(Kind kind, int x, int y) {
    if (!gMoved) return {};
    if (kind == Kind::List && HitsTarget(x, y, 288, 286)) return "first-draft";
    if (kind == Kind::Editing && HitsTarget(x, y, 155, 64)) return "text-tab";
    for (int i = 0; kind == Kind::Editing && i < 6; ++i) {
        if (HitsTarget(x, y, 756 + 50 * i, 45)) return "style-" + std::to_string(i + 1);
    }
    if (kind == Kind::Export && HitsTarget(x, y, 540, 406)) return "export";
    return {};
}

// "NAME=A,B" among the options.
void NumberPair(const std::wstring& options, const wchar_t* name, int& first, int& second, bool* given = nullptr) {
    const std::wstring key = std::wstring(name) + L"=";
    const size_t at = options.find(key);
    if (at == std::wstring::npos) return;
    wchar_t* end = nullptr;
    first = static_cast<int>(std::wcstol(options.c_str() + at + key.size(), &end, 10));
    if (end && *end == L',') second = static_cast<int>(std::wcstol(end + 1, nullptr, 10));
    if (given) *given = true;
}

HWND Open(Kind kind, int x, int y, int width, int height) {
    width = Scaled(width), height = Scaled(height);
    HWND hwnd = CreateWindowExW(0, kClass, kTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, x, y, width, height,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(kind));
    SetWindowPos(hwnd, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    StartChanging(hwnd, kind);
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

// What a variation writes, as the draft's own bytes hold it: the first segment's clip and volume (the main
// track's replaced material), the music's file and ranges, the first text.
std::string VariedFields(const std::filesystem::path& draftFolder) {
    const std::string text = plemora::ReadWholeFile(plemora::FromFsPath(draftFolder / L"draft_content.json")).value_or("");
    const auto between = [&](std::string_view from, std::string_view to, size_t after = 0) {
        const size_t at = text.find(from, after);
        if (at == std::string::npos) return std::string();
        const size_t end = text.find(to, at + from.size());
        return end == std::string::npos ? std::string() : text.substr(at + from.size(), end - at - from.size());
    };
    const size_t clip = text.find("\"clip\":{");
    if (clip == std::string::npos) return {};
    std::string fields = ";clip={" + between("\"clip\":{", "}}", clip) + "}}";
    fields += ";volume=" + between("\"volume\":", "}", clip);
    plemora::DraftDocument draft;
    draft.LoadFile(plemora::FromFsPath(draftFolder / L"draft_content.json"));
    if (draft.CountAt("//materials.audios") > 0) {
        fields += ";music=" + draft.GetText("//materials.audios[1].path");
        for (int t = 1; t <= draft.CountAt("//tracks"); ++t) {
            const std::string track = "//tracks[" + std::to_string(t) + "]";
            if (draft.GetText(track + ".type") != "audio") continue;
            fields += ";music_from=" + std::to_string(draft.GetInt64(track + ".segments[1].source_timerange.start")) +
                      ";music_for=" + std::to_string(draft.GetInt64(track + ".segments[1].target_timerange.duration"));
        }
    }
    if (draft.CountAt("//materials.texts") > 0) fields += ";text1=" + draft.GetText("//materials.texts[1].content");
    return fields;
}

// What exporting the newest draft writes, taken when the export starts; `lengthMs` other than 0 in place of the
// draft's length.
Export ExportNow(UINT lengthMs = 0) {
    const std::filesystem::path draftFolder = NewestDraft();
    plemora::DraftDocument draft;
    draft.LoadFile(plemora::FromFsPath(draftFolder / L"draft_content.json"));
    std::string content = "draft=" + plemora::FromFsPath(draftFolder.filename());
    for (int i = 1; i <= draft.CountAt("//materials.videos"); ++i) {
        content +=
            ";video" + std::to_string(i) + "=" + draft.GetText("//materials.videos[" + std::to_string(i) + "].path");
    }
    if (gVariedFields) content += VariedFields(draftFolder);
    content += ";duration=" + std::to_string(draft.GetInt64("//duration"));
    const std::string subtitles =
        draft.GetText(kSubtitlesKey) + (gRecognised.empty() ? std::string() : "[" + gRecognised + "]");
    if (!subtitles.empty()) content += ";subtitles=" + subtitles;
    const double seconds = lengthMs != 0 ? lengthMs / 1000.0 : static_cast<double>(draft.GetInt64("//duration")) / 1e6;
    return {plemora::FromFsPath(draftFolder.filename()), plemora::testing::MiniMp4WithNote(seconds, content),
            ++gExportsStarted};
}

bool Put(HANDLE file, std::string_view bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// The file made and half written, kept open for the rest; `written` is the timer that finishes it `ms` later.
void BeginExportFile(Export& export_, UINT_PTR written, UINT ms) {
    const std::wstring target = gExports + L"\\" + Wide(export_.draft) + L".mp4";
    export_.file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (export_.file == INVALID_HANDLE_VALUE) {
        Log("export failed " + export_.draft);
        return;
    }
    GetSystemTimeAsFileTime(&export_.made);
    Put(export_.file, std::string_view(export_.bytes).substr(0, export_.bytes.size() / 2));
    FlushFileBuffers(export_.file);
    if (export_.number == gCrashAtExport) {
        Log("export crashes");
        TerminateProcess(GetCurrentProcess(), 0xC0000005);
    }
    if (export_.number == gHangAtExport) {
        Log("export stops answering");
        Sleep(INFINITE);
    }
    SetTimer(gList, written, ms, nullptr);
}

void FinishExportFile(Export& export_) {
    if (export_.file == INVALID_HANDLE_VALUE) return;
    Put(export_.file, std::string_view(export_.bytes).substr(export_.bytes.size() / 2));
    // Windows keeps the time a file was made whatever is written later; Wine gives its last write for it.
    SetFileTime(export_.file, nullptr, nullptr, &export_.made);
    CloseHandle(export_.file);
    export_.file = INVALID_HANDLE_VALUE;
    Log("exported " + export_.draft);
}

void SaveCounts() {
    if (gCountsFile.empty()) return;
    if (FILE* f = _wfopen(gCountsFile.c_str(), L"wb")) {
        std::fprintf(f, "%u %u\n", gOpensEver, gExportsEver);
        std::fclose(f);
    }
}

bool Listed(const std::vector<UINT>& numbers, UINT number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// How long the draft clicked now takes to open: `usual`, or the slow time when its number is listed.
UINT CountOpen(UINT usual) {
    ++gOpensEver;
    SaveCounts();
    if (!Listed(gSlowOpenAt, gOpensEver)) return usual;
    Log("open slow");
    return gSlowOpenAfterMs;
}

// The export started now, counted; the fault listed for its number.
Fault CountExport() {
    ++gExportsEver;
    SaveCounts();
    if (Listed(gHangExportAt, gExportsEver)) return Fault::Hang;
    if (Listed(gLateExportAt, gExportsEver)) return Fault::Late;
    if (Listed(gCrashExportAt, gExportsEver)) return Fault::Crash;
    if (Listed(gWrongLengthAt, gExportsEver)) return Fault::WrongLength;
    return Fault::None;
}

void StartFaultyExport(Fault fault) {
    FinishExportFile(gPendingExport);
    if (fault == Fault::Hang) {
        ++gExportsStarted;
        Log("export hangs");
    } else if (fault == Fault::Late) {
        gLateExport = ExportNow();
        SetTimer(gList, kLateExportTimer, gLateExportAfterMs - gLateFirstExportMadeMs, nullptr);
        Log("export late");
    } else if (fault == Fault::Crash) {
        gPendingExport = ExportNow();
        gCrashAtExport = gPendingExport.number;
        BeginExportFile(gPendingExport, kExportWrittenTimer, 0);
    }
}

// "name=3,17" among the options, as numbers.
std::vector<UINT> NumbersOf(const std::wstring& options, const std::wstring& name) {
    std::vector<UINT> numbers;
    const std::wstring key = name + L"=";
    size_t at = options.find(key);
    if (at == std::wstring::npos || (at > 0 && options[at - 1] != L' ')) return numbers;
    for (at += key.size(); at < options.size() && iswdigit(options[at]);) {
        numbers.push_back(static_cast<UINT>(_wtoi(options.c_str() + at)));
        while (at < options.size() && iswdigit(options[at])) ++at;
        if (at < options.size() && options[at] == L',') ++at;
    }
    return numbers;
}

void ReadFaults(const std::wstring& options) {
    gSlowOpenAt = NumbersOf(options, L"slow-open-at");
    gHangExportAt = NumbersOf(options, L"hang-export-at");
    gLateExportAt = NumbersOf(options, L"late-export-at");
    gCrashExportAt = NumbersOf(options, L"crash-export-at");
    gWrongLengthAt = NumbersOf(options, L"wrong-length-at");
    if (const auto n = NumbersOf(options, L"slow-open-after"); !n.empty()) gSlowOpenAfterMs = n[0];
    if (const auto n = NumbersOf(options, L"late-export-after"); !n.empty())
        gLateExportAfterMs = std::max(n[0], gLateFirstExportMadeMs);
    if (gSlowOpenAt.empty() && gHangExportAt.empty() && gLateExportAt.empty() && gCrashExportAt.empty() &&
        gWrongLengthAt.empty())
        return;
    gCountsFile = std::filesystem::path(gLog).parent_path() / L"sim-editor.counts";
    if (FILE* f = _wfopen(gCountsFile.c_str(), L"rb")) {
        if (std::fscanf(f, "%u %u", &gOpensEver, &gExportsEver) != 2) gOpensEver = gExportsEver = 0;
        std::fclose(f);
    }
}

void OpenDraft() {
    gOpenDraft = NewestDraft() / L"draft_content.json";
    gOpenContent.LoadFile(plemora::FromFsPath(gOpenDraft));
    Open(Kind::Editing, 60, 40, gEditingWidth, gEditingHeight);
    gMattingReady = std::chrono::steady_clock::now() + std::chrono::milliseconds(gMattingMs);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const auto kind = static_cast<Kind>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_LBUTTONUP: {
            const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
            const int shownX = gLogsPixels ? x : MulDiv(x, 96, gDpi), shownY = gLogsPixels ? y : MulDiv(y, 96, gDpi);
            Log(std::string("click ") + Name(kind) + " " + std::to_string(shownX) + "," + std::to_string(shownY));
            if (const std::string target = TargetAt(kind, x, y); !target.empty()) Log("target " + target);
            if (kind == Kind::List && HitsTarget(x, y, 288, 286)) {
                // The late export's file made as the next draft opens: well before that draft's export starts.
                if (gLateAtNext && gLateMadeAtOpen && gExportStarted && !gLateBegun) {
                    gLateBegun = true;
                    BeginExportFile(gLateExport, kLateExportWrittenTimer, USER_TIMER_MAXIMUM);
                }
                if (const UINT openMs = CountOpen(gOpenMs); openMs == 0) {
                    OpenDraft();
                } else {
                    SetTimer(gList, kOpenTimer, openMs, nullptr);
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
            } else if (kind == Kind::Export && HitsTarget(x, y, 540, 406)) {
                // Only the matting template needs matting before it can be exported.
                if (NewestDraft().filename() == L"plemora" && std::chrono::steady_clock::now() < gMattingReady) {
                    Log("refused: matting");
                } else if (const Fault fault = CountExport(); fault != Fault::None && fault != Fault::WrongLength) {
                    StartFaultyExport(fault);
                } else if (gHangFirstExport && !gExportStarted) {
                    gExportStarted = true;
                    ++gExportsStarted;
                    Log("export hangs");
                } else if (gLateAtNext && !gExportStarted) {
                    gExportStarted = true;
                    gLateExport = ExportNow(gLateFirstExportLengthMs);
                    Log("export late");
                } else if (gLateFirstExportMs > 0 && !gExportStarted) {
                    gExportStarted = true;
                    gLateExport = ExportNow(gLateFirstExportLengthMs);
                    gLateFirstExportMadeMs = std::min(gLateFirstExportMadeMs, gLateFirstExportMs);
                    SetTimer(gList, kLateExportTimer, gLateFirstExportMs - gLateFirstExportMadeMs, nullptr);
                    Log("export late");
                } else {
                    // The late export lands while this one is under way.
                    if (gLateAtNext && !gLateLanding) {
                        gLateLanding = true;
                        if (gLateBegun) {
                            SetTimer(gList, kLateExportWrittenTimer, gLateAtNext, nullptr);
                        } else {
                            gLateFirstExportMadeMs = std::min(gLateFirstExportMadeMs, gLateAtNext);
                            SetTimer(gList, kLateExportTimer, gLateAtNext - gLateFirstExportMadeMs, nullptr);
                        }
                    }
                    gExportStarted = true;
                    FinishExportFile(gPendingExport);  // an export still being written when the next starts
                    gPendingExport = ExportNow(fault == Fault::WrongLength ? kWrongLengthMs : 0);
                    SetTimer(gList, kExportTimer, gExportMs > kWriteMs ? gExportMs - kWriteMs : 0, nullptr);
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
            if (wp == kChangeTimer) {
                const auto it = gChanging.find(hwnd);
                const bool over = it == gChanging.end() ||
                                  (!gNeverStill && GetTickCount64() - it->second.began >= it->second.lasts);
                if (over) {
                    KillTimer(hwnd, wp);
                    gChanging.erase(hwnd);
                }
                // Painted before it is said: "still" is logged once the last change is on the screen.
                InvalidateRect(hwnd, nullptr, TRUE);
                UpdateWindow(hwnd);
                if (over) Log(std::string("still ") + Name(kind));
                return 0;
            }
            KillTimer(hwnd, wp);
            if (wp == kExportTimer) BeginExportFile(gPendingExport, kExportWrittenTimer, std::min(kWriteMs, gExportMs));
            if (wp == kExportWrittenTimer) FinishExportFile(gPendingExport);
            if (wp == kLateExportTimer) BeginExportFile(gLateExport, kLateExportWrittenTimer, gLateFirstExportMadeMs);
            if (wp == kLateExportWrittenTimer) FinishExportFile(gLateExport);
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
            if (kind == Kind::List)
                Rectangle(dc, Scaled(248 + gMovedX), Scaled(256 + gMovedY), Scaled(328 + gMovedX), Scaled(316 + gMovedY));
            if (kind == Kind::Export)
                Rectangle(dc, Scaled(500 + gMovedX), Scaled(386 + gMovedY), Scaled(580 + gMovedX), Scaled(426 + gMovedY));
            PaintChange(hwnd, dc, client);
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
            // Its draft list is the editor's main window: closing it quits the editor.
            if (kind == Kind::List) {
                Log("quit");
                PostQuitMessage(0);
            } else {
                DestroyWindow(hwnd);
                ChangeWindowShownAgain();
            }
            return 0;
        case WM_DESTROY:
            gChanging.erase(hwnd);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// The folder of this program's file.
std::filesystem::path ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) return std::filesystem::path(path.substr(0, n)).parent_path();
        path.resize(path.size() * 2);
    }
}

// The arguments written on the first line of a UTF-8 file, quoted as on a command line.
std::vector<std::wstring> ArgumentsIn(const std::filesystem::path& file) {
    std::string line;
    if (FILE* f = _wfopen(file.c_str(), L"rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) line.append(buffer, n);
        std::fclose(f);
    }
    if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    line = line.substr(0, line.find_first_of("\r\n"));
    std::vector<std::wstring> arguments;
    int count = 0;
    // A program name first: the command line's rules for it are not those of the arguments.
    if (LPWSTR* parsed = CommandLineToArgvW((L"sim-editor " + Wide(line)).c_str(), &count)) {
        arguments.assign(parsed + 1, parsed + count);
        LocalFree(parsed);
    }
    return arguments;
}

// True when this program ran before with the marker in `folder`, which it leaves there for the next start.
bool StartedBefore(const std::filesystem::path& folder) {
    const std::filesystem::path marker = folder / L"sim-editor.started";
    if (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    if (FILE* f = _wfopen(marker.c_str(), L"wb")) std::fclose(f);
    return false;
}

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> arguments(argv + 1, argv + argc);
    std::filesystem::path markerFolder;
    if (arguments.empty()) {
        markerFolder = ProgramFolder();
        arguments = ArgumentsIn(markerFolder / L"sim-editor.options");
    }
    if (arguments.size() < 3) {
        std::fwprintf(stderr,
                      L"usage: sim-editor DRAFT_ROOT EXPORT_FOLDER LOG_FILE [MATTING_MS [OPTIONS]]\n"
                      L"       sim-editor   (the same, one line of sim-editor.options beside it)\n");
        return 2;
    }
    gDrafts = arguments[0];
    gExports = arguments[1];
    gLog = arguments[2];
    if (markerFolder.empty()) markerFolder = std::filesystem::path(gLog).parent_path();
    gMattingMs = arguments.size() > 3 ? static_cast<DWORD>(_wtoi(arguments[3].c_str())) : 0;
    const std::wstring options = arguments.size() > 4 ? arguments[4] : L"";
    gHangFirstExport = options.find(L"hang-first-export") != std::wstring::npos;
    const auto number = [&](const wchar_t* name, UINT& value) {
        const std::wstring key = std::wstring(name) + L"=";
        if (const size_t at = options.find(key); at != std::wstring::npos)
            value = static_cast<UINT>(_wtoi(options.c_str() + at + key.size()));
    };
    number(L"export-ms", gExportMs);
    number(L"late-first-export", gLateFirstExportMs);
    number(L"late-first-export-length-ms", gLateFirstExportLengthMs);
    number(L"late-first-export-made-ms", gLateFirstExportMadeMs);
    number(L"late-first-export-at-next", gLateAtNext);
    gLateMadeAtOpen = options.find(L"late-first-export-made-at-open") != std::wstring::npos;
    number(L"crash-at-export", gCrashAtExport);
    number(L"hang-at-export", gHangAtExport);
    number(L"open-ms", gOpenMs);
    number(L"dialog-ms", gDialogMs);
    if (const size_t at = options.find(L"settle-ms="); at != std::wstring::npos) {
        const wchar_t* range = options.c_str() + at + std::wcslen(L"settle-ms=");
        gSettleMinMs = gSettleMaxMs = static_cast<UINT>(_wtoi(range));
        if (const wchar_t* dash = std::wcschr(range, L'-'); dash && dash - range < 8)
            gSettleMaxMs = static_cast<UINT>(_wtoi(dash + 1));
    }
    gNeverStill = options.find(L"never-still") != std::wstring::npos;
    NumberPair(options, L"moved-targets", gMovedX, gMovedY, &gMoved);
    NumberPair(options, L"editing-size", gEditingWidth, gEditingHeight);
    gVariedFields = options.find(L"varied-fields") != std::wstring::npos;
    ReadFaults(options);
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
    // Only the first start crashes or hangs: the editor started again by the batch is a sound one.
    const bool once = options.find(L"no-list-after-restart") != std::wstring::npos || gCrashAtExport || gHangAtExport;
    const bool again = once && StartedBefore(markerFolder.empty() ? std::filesystem::path(L".") : markerFolder);
    if (again) gCrashAtExport = gHangAtExport = 0;
    if (again && options.find(L"no-list-after-restart") != std::wstring::npos) {
        Log("ready, no list");
    } else {
        gList = Open(Kind::List, 100, 100, 864, 582);
        Log("ready");
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
