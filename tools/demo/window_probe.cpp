// For scripts that drive Plemora (and its installer) under Wine: wait for a top-level window, or ask it to close.
//   window-probe wait CLASS TIMEOUT_MS   exit 0 once a visible window of CLASS exists
//   window-probe close CLASS             post WM_CLOSE to it
//   window-probe rect CLASS              print its frame on the screen: "WIDTHxHEIGHT+LEFT+TOP"
// A window of another program is named by its class and the start of its title:
//   window-probe texts CLASS TITLE       print, UTF-8, one a line, the texts of the visible windows inside it and
//                                        the items of its tree views ("[x] " or "[ ] " before each), as the user
//                                        reads them
//   window-probe press CLASS TITLE ID    press its button of that id
//   window-probe tick CLASS TITLE N      tick (or untick) item N (from 0) of its tree view, as the space bar does
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

void PrintLine(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    std::printf("%s\n", utf8.c_str());
}

bool IsTree(HWND hwnd) {
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    return std::wcscmp(cls, WC_TREEVIEWW) == 0;
}

std::vector<HWND> VisibleDescendants(HWND parent) {
    std::vector<HWND> found;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM into) {
            if (IsWindowVisible(child)) reinterpret_cast<std::vector<HWND>*>(into)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

HTREEITEM TreeItem(HWND tree, int index) {
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (int i = 0; i < index && item; ++i)
        item =
            reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    return item;
}

// The check boxes of NSIS's components: 1 to 3 unticked, ticked, partly; 4 to 6 the same, read-only.
bool IsTicked(UINT state) { return ((state & TVIS_STATEIMAGEMASK) >> 12) % 3 == 2; }

// A tree view of another process answers TVM_GETITEMW only with memory of its own process.
void PrintTreeItems(HWND tree) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return;
    constexpr size_t kChars = 512;
    auto* remote = static_cast<char*>(
        VirtualAllocEx(process, nullptr, sizeof(TVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    for (int i = 0; remote; ++i) {
        const HTREEITEM item = TreeItem(tree, i);
        if (!item) break;
        TVITEMW asked{};
        asked.mask = TVIF_TEXT | TVIF_STATE;
        asked.stateMask = TVIS_STATEIMAGEMASK;
        asked.hItem = item;
        asked.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TVITEMW));
        asked.cchTextMax = kChars;
        wchar_t text[kChars] = {};
        TVITEMW got{};
        if (WriteProcessMemory(process, remote, &asked, sizeof asked, nullptr) &&
            SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote)) &&
            ReadProcessMemory(process, remote, &got, sizeof got, nullptr) &&
            ReadProcessMemory(process, remote + sizeof(TVITEMW), text, sizeof text - sizeof(wchar_t), nullptr))
            PrintLine(std::wstring(IsTicked(got.state) ? L"[x] " : L"[ ] ") + text);
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
}

int Texts(HWND window) {
    for (HWND child : VisibleDescendants(window)) {
        if (IsTree(child)) {
            PrintTreeItems(child);
            continue;
        }
        wchar_t text[2048] = {};
        if (SendMessageTimeoutW(child, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                                nullptr) &&
            text[0])
            PrintLine(text);
    }
    return 0;
}

int Press(HWND window, int id) {
    HWND button = GetDlgItem(window, id);
    if (!button || !IsWindowEnabled(button)) return 1;
    return PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) ? 0 : 1;
}

int Tick(HWND window, int index) {
    for (HWND child : VisibleDescendants(window)) {
        if (!IsTree(child)) continue;
        const HTREEITEM item = TreeItem(child, index);
        if (!item) return 1;
        SendMessageW(child, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        SendMessageW(child, WM_CHAR, VK_SPACE, 0);
        return 0;
    }
    return 1;
}

struct Wanted {
    const wchar_t *cls, *title;
    HWND found = nullptr;
};

HWND FindTitled(const wchar_t* cls, const wchar_t* title) {
    Wanted wanted{cls, title};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) {
            auto& w = *reinterpret_cast<Wanted*>(lp);
            wchar_t c[128] = {}, t[512] = {};
            GetClassNameW(hwnd, c, 128);
            GetWindowTextW(hwnd, t, 512);
            if (!IsWindowVisible(hwnd) || std::wcscmp(c, w.cls) != 0 || std::wcsncmp(t, w.title, std::wcslen(w.title)))
                return TRUE;
            w.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&wanted));
    return wanted.found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fwprintf(stderr,
                      L"usage: window-probe wait CLASS TIMEOUT_MS | close CLASS | rect CLASS | "
                      L"texts CLASS TITLE | press CLASS TITLE ID | tick CLASS TITLE N\n");
        return 2;
    }
    const wchar_t* cls = argv[2];
    if (argc >= 4 && (std::wcscmp(argv[1], L"texts") == 0 || std::wcscmp(argv[1], L"press") == 0 ||
                      std::wcscmp(argv[1], L"tick") == 0)) {
        HWND hwnd = FindTitled(cls, argv[3]);
        if (!hwnd) return 1;
        if (std::wcscmp(argv[1], L"texts") == 0) return Texts(hwnd);
        if (argc < 5) return 2;
        return std::wcscmp(argv[1], L"press") == 0 ? Press(hwnd, _wtoi(argv[4])) : Tick(hwnd, _wtoi(argv[4]));
    }
    if (std::wcscmp(argv[1], L"close") == 0) {
        HWND hwnd = FindWindowW(cls, nullptr);
        return hwnd && PostMessageW(hwnd, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (std::wcscmp(argv[1], L"rect") == 0) {
        HWND hwnd = FindWindowW(cls, nullptr);
        RECT r{};
        if (!hwnd || !GetWindowRect(hwnd, &r)) return 1;
        std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        return 0;
    }
    const DWORD timeout = argc > 3 ? static_cast<DWORD>(_wtoi(argv[3])) : 30000;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeout) {
        HWND hwnd = FindWindowW(cls, nullptr);
        if (hwnd && IsWindowVisible(hwnd)) return 0;
        Sleep(50);
    }
    return 1;
}
