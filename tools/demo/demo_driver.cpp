// Drives a running Plemora.exe from outside for the demo and its benchmark, as a user would with the mouse:
//   demo-driver analyse DRAFT_NAME        刷新, choose the draft, 读取数据, wait for the materials
//   demo-driver start single|matting      (检测模板 first for matting) bring the editor forward, start
//   demo-driver wait single|matting [quiet]
//                                         wait for the batch to end; print its rows and the longest time
//                                         the window took to answer; exit 0 when every row is 成功. Quiet:
//                                         the window is not pinged, only its button read once a second
//   demo-driver refresh COUNT | read DRAFT | check -
//                                         刷新, 读取数据 or 检测模板, timed, pinging the window every 10 ms
//   demo-driver rows COUNT                the batch list grown to COUNT rows, pinging the window between rows
//   demo-driver templates open|close      多个模板… opened with every draft ticked, for a screenshot; 取消
//   demo-driver trial open|stop           单步试运行 up to its first question, its frame printed as WxH+LEFT+TOP for a
//                                         screenshot; 停止, and the summary answered once the trial has ended
// Besides its lines for people, each timed command ends with one result line for scripts:
//   result name=refresh|read|check done=0|1 took_s=S longest_answer_ms=T   (took_s only when done)
//   result name=rows rows=N seconds=S first_tenth_ms=T last_tenth_ms=T longest_answer_ms=T
//   result name=wait rows=N succeeded=M wall_s=S longest_answer_ms=T        (longest_answer_ms only when pinged)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/win32/wide.h"
#include "foundation/controls.h"
#include "foundation/win32/control_ids.h"

namespace {

using plemora::Control;
using plemora::Narrow;
using plemora::Wide;
using Clock = std::chrono::steady_clock;

HWND gMain = nullptr;

HWND Find(Control control) { return plemora::FindControlIn(gMain, control); }

std::string Text(HWND hwnd) {
    wchar_t buffer[4096] = {};
    DWORD_PTR ignored;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &ignored);
    return Narrow(buffer);
}

template <typename Pred>
bool WaitUntil(Pred pred, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (pred()) return true;
        Sleep(100);
    }
    return false;
}

// Message boxes of the program ("信息："), answered with OK.
void AnswerMessageBoxes() {
    while (HWND box = FindWindowW(L"#32770", L"信息：")) {
        std::printf("message: ");
        EnumChildWindows(
            box,
            [](HWND child, LPARAM) {
                wchar_t cls[16];
                GetClassNameW(child, cls, 16);
                wchar_t text[512] = {};
                if (lstrcmpiW(cls, L"Static") == 0 && GetWindowTextW(child, text, 512) > 0) {
                    std::printf("%s", Narrow(text).c_str());
                }
                return TRUE;
            },
            0);
        std::printf("\n");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        Sleep(300);
    }
}

// Cells of another process's list view: the text buffer must live in that process.
std::vector<std::vector<std::string>> Rows(HWND list) {
    std::vector<std::vector<std::string>> rows;
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return rows;
    constexpr size_t kChars = 1024;
    void* remote =
        VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE);
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < 5; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.cchTextMax = kChars;
            item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(LVITEMW));
            WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
            SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote));
            wchar_t text[kChars] = {};
            ReadProcessMemory(process, static_cast<char*>(remote) + sizeof(LVITEMW), text, sizeof text - 2, nullptr);
            cells.push_back(Narrow(text));
        }
        rows.push_back(cells);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return rows;
}

void BringEditorForward() {
    if (HWND editor = FindWindowW(L"Qt5152QWindowOwnDCIcon", L"JianyingPro")) {
        SetForegroundWindow(editor);
        SetWindowPos(editor, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

// A real click on a tab's header, so that the window shows that page as it would for a user.
void ClickTab(Control tab, int index) {
    HWND control = Find(tab);
    DWORD pid = 0;
    GetWindowThreadProcessId(control, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return;
    void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    RECT header{};
    if (SendMessageW(control, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote))) {
        ReadProcessMemory(process, remote, &header, sizeof header, nullptr);
        POINT center{(header.left + header.right) / 2, (header.top + header.bottom) / 2};
        ClientToScreen(control, &center);
        POINT before;
        GetCursorPos(&before);
        SetCursorPos(center.x, center.y);
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        Sleep(200);
        SetCursorPos(before.x, before.y);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
}

int Analyse(const std::string& draft) {
    SetForegroundWindow(gMain);
    ClickTab(Control::高级选择夹1, 1);
    // 刷新 reads the draft box on a worker: a marker put in the list first is gone once it is refilled.
    HWND drafts = Find(Control::组合框_草稿箱);
    const wchar_t* marker = L"（刷新前）";
    SendMessageW(drafts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(marker));
    SendMessageW(Find(Control::按钮13), BM_CLICK, 0, 0);
    if (!WaitUntil(
            [&] {
                return SendMessageW(drafts, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(marker)) == CB_ERR;
            },
            30)) {
        std::fprintf(stderr, "demo-driver: 刷新 did not refill the draft list\n");
        return 1;
    }
    SendMessageW(Find(Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(Wide(draft).c_str()));
    SendMessageW(Find(Control::按钮8), BM_CLICK, 0, 0);
    if (!WaitUntil([] { return !Text(Find(Control::组合框_待替换素材)).empty(); }, 30)) {
        std::fprintf(stderr, "demo-driver: the analysis listed no material\n");
        return 1;
    }
    HWND materials = Find(Control::组合框_待替换素材);
    SendMessageW(materials, CB_SETCURSEL, 0, 0);
    SendMessageW(gMain, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(materials), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(materials));
    std::printf("template analysed; material to replace: %s\n", Text(materials).c_str());
    return 0;
}

// 多个模板…: the dialog opened and every draft ticked, for its screenshot; closed again by 取消.
int Templates(bool open) {
    const auto dialog = [] { return FindWindowW(L"#32770", L"多个模板"); };
    if (!open) {
        if (HWND found = dialog()) PostMessageW(found, WM_COMMAND, IDCANCEL, 0);
        return WaitUntil([&] { return dialog() == nullptr; }, 10) ? 0 : 1;
    }
    SetForegroundWindow(gMain);
    ClickTab(Control::高级选择夹1, 1);
    PostMessageW(Find(Control::按钮_多个模板), BM_CLICK, 0, 0);  // modal: the click returns once it closes
    if (!WaitUntil([&] { return dialog() != nullptr && IsWindowVisible(dialog()); }, 30)) {
        AnswerMessageBoxes();
        std::fprintf(stderr, "demo-driver: the dialog 多个模板 did not open\n");
        return 1;
    }
    HWND list = FindWindowExW(dialog(), nullptr, WC_LISTVIEWW, nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return 1;
    // The item's state lives in that process, as for Rows.
    void* remote = VirtualAllocEx(process, nullptr, sizeof(LVITEMW), MEM_COMMIT, PAGE_READWRITE);
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(2);  // checked
        WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
        SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(remote));
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    std::printf("dialog 多个模板 open, %d drafts ticked\n", count);
    return 0;
}

int Trial(bool open) {
    const auto dialog = [] { return FindWindowW(L"#32770", L"Plemora：单步试运行"); };
    if (!open) {
        if (HWND found = dialog()) PostMessageW(found, WM_COMMAND, IDCANCEL, 0);
        const bool ended = WaitUntil(
            [] {
                return Text(Find(Control::按钮9)) == "开始批量处理" && FindWindowW(L"#32770", L"信息：") != nullptr;
            },
            60);
        AnswerMessageBoxes();
        return ended ? 0 : 1;
    }
    ClickTab(Control::高级选择夹1, 1);
    // Beside the editor, not over it, as for a batch.
    SetWindowPos(gMain, HWND_BOTTOM, 980, 120, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    BringEditorForward();
    Sleep(300);
    PostMessageW(Find(Control::按钮_单步试运行), BM_CLICK, 0, 0);
    if (!WaitUntil([&] { return dialog() != nullptr && IsWindowVisible(dialog()); }, 60)) {
        AnswerMessageBoxes();
        std::fprintf(stderr, "demo-driver: the trial asked nothing\n");
        return 1;
    }
    RECT frame{};
    GetWindowRect(dialog(), &frame);
    std::printf("%ldx%ld+%ld+%ld\n", frame.right - frame.left, frame.bottom - frame.top, frame.left, frame.top);
    return 0;
}

int Start(bool matting) {
    if (matting) {
        ClickTab(Control::高级选择夹1, 2);
        PostMessageW(Find(Control::按钮11), BM_CLICK, 0, 0);  // 检测模板 answers with a message box
        WaitUntil([] { return FindWindowW(L"#32770", L"信息：") != nullptr; }, 10);
        AnswerMessageBoxes();
    }
    // Beside the editor, not over it: the editor's windows must be where the clicks go.
    SetWindowPos(gMain, HWND_BOTTOM, 980, 120, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    BringEditorForward();
    Sleep(300);
    PostMessageW(Find(matting ? Control::按钮10 : Control::按钮9), BM_CLICK, 0, 0);
    const Control list = matting ? Control::超级列表框抠图 : Control::超级列表框_单视频;
    if (!WaitUntil([&] { return SendMessageW(Find(list), LVM_GETITEMCOUNT, 0, 0) > 0; }, 30)) {
        AnswerMessageBoxes();
        std::fprintf(stderr, "demo-driver: the batch did not start\n");
        return 1;
    }
    std::printf("batch started\n");
    return 0;
}

// A harmless message: how long the window takes to answer it is how long a user would wait.
double Ping() {
    const auto sent = Clock::now();
    DWORD_PTR ignored;
    SendMessageTimeoutW(gMain, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
    return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
}

constexpr DWORD kPingMillis = 100;

// Starts a button's work without waiting for it, then pings the window every 10 ms until `done` holds and
// for a second after: prints how long the work took and the longest answer meanwhile.
template <typename Pred>
int TimeAnswers(const char* name, const char* what, Control button, Pred done) {
    const auto start = Clock::now();
    PostMessageW(Find(button), BM_CLICK, 0, 0);
    double longest = 0, longestAt = 0, took = -1;
    for (auto end = start + std::chrono::seconds(120); Clock::now() < end;) {
        const double sent = std::chrono::duration<double>(Clock::now() - start).count();
        if (const double answer = Ping(); answer > longest) longest = answer, longestAt = sent;
        if (took < 0 && done()) {
            took = std::chrono::duration<double>(Clock::now() - start).count();
            end = Clock::now() + std::chrono::seconds(1);
        }
        Sleep(10);
    }
    if (took < 0) {
        std::printf("%s: not done within 120 s; longest window answer %.1f ms\n", what, longest);
        std::printf("result name=%s done=0 longest_answer_ms=%.1f\n", name, longest);
        return 1;
    }
    std::printf("%s: done in %.2f s; longest window answer %.1f ms (asked at %.2f s)\n", what, took, longest,
                longestAt);
    std::printf("result name=%s done=1 took_s=%.2f longest_answer_ms=%.1f\n", name, took, longest);
    return 0;
}

// 刷新 until the draft box lists `expected` drafts.
int Refresh(int expected) {
    ClickTab(Control::高级选择夹1, 1);
    SendMessageW(Find(Control::组合框_草稿箱), CB_RESETCONTENT, 0, 0);
    return TimeAnswers("refresh", "刷新", Control::按钮13,
                       [&] { return SendMessageW(Find(Control::组合框_草稿箱), CB_GETCOUNT, 0, 0) == expected; });
}

// 读取数据 on the chosen draft until its materials are listed, the first of them chosen.
int Read(const std::string& draft) {
    ClickTab(Control::高级选择夹1, 1);
    SendMessageW(Find(Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(Wide(draft).c_str()));
    SendMessageW(Find(Control::组合框_待替换素材), CB_RESETCONTENT, 0, 0);
    // The first material is chosen once the whole list is in.
    return TimeAnswers("read", "读取数据", Control::按钮8,
                       [] { return SendMessageW(Find(Control::组合框_待替换素材), CB_GETCURSEL, 0, 0) == 0; });
}

// 检测模板 until it answers with a message box, which is then closed.
int Check() {
    ClickTab(Control::高级选择夹1, 2);
    const int result =
        TimeAnswers("check", "检测模板", Control::按钮11, [] { return FindWindowW(L"#32770", L"信息：") != nullptr; });
    AnswerMessageBoxes();
    return result;
}

// The single-video list grown to `count` rows as a batch grows it (a row, then its five cells), then the
// status of rows all over it changed, the way the batch's own messages do it, while the window is pinged
// between rows: prints the time per row early and late, and the longest answer.
int GrowList(int count) {
    ClickTab(Control::高级选择夹1, 1);  // the list in sight, so that it paints as it grows
    HWND list = Find(Control::超级列表框_单视频);
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return 1;
    constexpr size_t kChars = 256;
    char* remote = static_cast<char*>(
        VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    wchar_t* remoteText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
    const auto send = [&](UINT message, int row, int column, const std::wstring& text) {
        WriteProcessMemory(process, remoteText, text.c_str(), (text.size() + 1) * sizeof(wchar_t), nullptr);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.iSubItem = column;
        item.pszText = remoteText;
        WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
        return SendMessageW(list, message, row, reinterpret_cast<LPARAM>(remote));
    };
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    double longest = 0;
    const auto start = Clock::now();
    std::vector<double> perRow;
    for (int i = 0; i < count; ++i) {
        const auto before = Clock::now();
        const int row = static_cast<int>(send(LVM_INSERTITEMW, i, 0, L""));
        const std::wstring number = std::to_wstring(i + 1) + L"/" + std::to_wstring(count);
        send(LVM_SETITEMTEXTW, row, 0, number);
        send(LVM_SETITEMTEXTW, row, 1, L"D:\\素材\\第" + std::to_wstring(i + 1) + L"条 夏日海边的风景素材.mp4");
        send(LVM_SETITEMTEXTW, row, 2, L"12.5");
        send(LVM_SETITEMTEXTW, row, 3, L"10.5");
        send(LVM_SETITEMTEXTW, row, 4, L"等待视频生成完成");
        send(LVM_SETITEMTEXTW, row, 4, L"成功");
        perRow.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        longest = std::max(longest, Ping());
    }
    for (int i = 0; i < 1000; ++i) {
        send(LVM_SETITEMTEXTW, (i * 7919) % count, 4, i % 2 ? L"导出超时" : L"成功");
        longest = std::max(longest, Ping());
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    const auto mean = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += perRow[i];
        return sum / static_cast<double>(to - from);
    };
    const size_t tenth = perRow.size() / 10;
    const int listed = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double first = mean(0, tenth), last = mean(perRow.size() - tenth, perRow.size());
    std::printf(
        "rows: %d in %.1f s; a row with its cells: %.2f ms in the first tenth, %.2f ms in the last; "
        "longest window answer %.1f ms\n",
        listed, seconds, first, last, longest);
    std::printf("result name=rows rows=%d seconds=%.1f first_tenth_ms=%.2f last_tenth_ms=%.2f longest_answer_ms=%.1f\n",
                listed, seconds, first, last, longest);
    return 0;
}

// Quiet, the window is left alone but for its button's caption, so that its CPU time is the batch's own.
int Wait(bool matting, bool quiet) {
    HWND button = Find(matting ? Control::按钮10 : Control::按钮9);
    const std::string idle = matting ? "开始抠图换背景" : "开始批量处理";
    double longest = 0;
    const auto start = Clock::now();
    // The caption is read once a second; the harmless message goes every 100 ms.
    for (int tick = 0; tick % 10 != 0 || Text(button) != idle; ++tick) {
        if (!quiet) longest = std::max(longest, Ping());
        AnswerMessageBoxes();
        if (Clock::now() - start > std::chrono::minutes(10)) break;
        Sleep(kPingMillis);
    }
    const auto rows = Rows(Find(matting ? Control::超级列表框抠图 : Control::超级列表框_单视频));
    bool allDone = !rows.empty();
    int succeeded = 0;
    std::printf("%-6s | %-44s | %-8s | %-8s | %s\n", "序号", "clip", "时长", "输出时长", "状态");
    for (const auto& cells : rows) {
        std::printf("%-6s | %-44s | %-8s | %-8s | %s\n", cells[0].c_str(), cells[1].c_str(), cells[2].c_str(),
                    cells[3].c_str(), cells[4].c_str());
        allDone = allDone && cells[4] == "成功";
        succeeded += cells[4] == "成功";
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("batch wall time: %.1f s\n", wall);
    if (!quiet) std::printf("longest window answer during the batch: %.1f ms\n", longest);
    std::printf("result name=wait rows=%zu succeeded=%d wall_s=%.1f", rows.size(), succeeded, wall);
    if (!quiet) std::printf(" longest_answer_ms=%.1f", longest);
    std::printf("\n");
    return allDone ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: demo-driver analyse DRAFT | start single|matting | wait single|matting [quiet] | "
                     "refresh COUNT | read DRAFT | check - | rows COUNT | page LEFT,RIGHT | templates open|close | "
                     "trial open|stop\n");
        return 2;
    }
    const std::string command = Narrow(argv[1]), what = Narrow(argv[2]);
    const std::wstring windowClass = Wide(plemora::kMainWindowClass);
    if (!WaitUntil([&] { return (gMain = FindWindowW(windowClass.c_str(), nullptr)) != nullptr; }, 60)) {
        std::fprintf(stderr, "demo-driver: Plemora's window did not appear\n");
        return 1;
    }
    if (command == "analyse") return Analyse(what);
    if (command == "start") return Start(what == "matting");
    if (command == "wait") return Wait(what == "matting", argc > 3 && Narrow(argv[3]) == "quiet");
    if (command == "refresh") return Refresh(std::atoi(what.c_str()));
    if (command == "read") return Read(what);
    if (command == "check") return Check();
    if (command == "rows") return GrowList(std::atoi(what.c_str()));
    if (command == "templates") return Templates(what == "open");
    if (command == "trial") return Trial(what == "open");
    if (command == "page") {  // "1,0": the left tabs' page 1 and the right tabs' page 0, clicked as a user would
        const size_t comma = what.find(',');
        if (comma == std::string::npos) return 2;
        ClickTab(Control::高级选择夹1, std::atoi(what.substr(0, comma).c_str()));
        ClickTab(Control::高级选择夹3, std::atoi(what.substr(comma + 1).c_str()));
        return 0;
    }
    return 2;
}
