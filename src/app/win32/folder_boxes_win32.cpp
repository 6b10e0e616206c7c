/*
 * Lets a folder box be filled by dropping or by picking. A subclass procedure on the box turns a
 * drop into a folder path and writes it as the box's text, while the picker hands its path back to
 * the caller. The picker tries the item dialog first and turns to the folder browser only when
 * that dialog cannot be created.
 */
#include "app/win32/folder_boxes_win32.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "common/paths.h"
#include "common/win32/handles.h"
#include "common/win32/wide.h"

namespace plemora {
namespace {

LRESULT CALLBACK DropProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == WM_DROPFILES) {
        const auto drop = reinterpret_cast<HDROP>(wp);
        const std::string folder = DroppedFolder(drop);
        // Frees the memory behind the drop handle, so the path is copied out first; it runs even
        // when no folder came of the drop.
        DragFinish(drop);
        if (!folder.empty()) SetWindowTextW(hwnd, Wide(folder).c_str());
        return 0;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// Empty optional with `failed` set when the item dialog cannot be made at all.
std::optional<std::string> PickWithItemDialog(HWND owner, const std::string& start, bool& failed) {
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.put())))) {
        failed = true;
        return std::nullopt;
    }
    // The new flags are added to the dialog's defaults, which SetOptions would otherwise replace.
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    if (!start.empty() && IsDirectory(start)) {
        ComPtr<IShellItem> folder;
        if (SUCCEEDED(SHCreateItemFromParsingName(Wide(start).c_str(), nullptr, IID_PPV_ARGS(folder.put()))))
            dialog->SetFolder(folder.get());
    }
    if (FAILED(dialog->Show(owner))) return std::nullopt;  // cancelled
    ComPtr<IShellItem> chosen;
    if (FAILED(dialog->GetResult(chosen.put()))) return std::nullopt;
    PWSTR path = nullptr;
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
    std::string result = Narrow(path);
    CoTaskMemFree(path);
    return result;
}

int CALLBACK StartAt(HWND hwnd, UINT msg, LPARAM, LPARAM start) {
    // TRUE tells the browser that `start` is a path string, not an item id list.
    if (msg == BFFM_INITIALIZED && start) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, start);
    return 0;
}

std::optional<std::string> PickWithFolderBrowser(HWND owner, const std::string& start) {
    // Kept in a local because lParam points into it until the browser closes.
    const std::wstring startWide = IsDirectory(start) ? Wide(start) : std::wstring();
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = StartAt;
    info.lParam = startWide.empty() ? 0 : reinterpret_cast<LPARAM>(startWide.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListW(chosen, path);
    CoTaskMemFree(chosen);
    if (!ok) return std::nullopt;
    return Narrow(path);
}

}  // namespace

void AcceptDroppedFolders(HWND box) {
    DragAcceptFiles(box, TRUE);
    SetWindowSubclass(box, DropProc, 1, 0);
}

std::string DroppedFolder(HDROP drop) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (length == 0) return {};
    // The length leaves out the terminator: a 14-character C:\clips\a.mp4 gets a buffer of 15, is
    // cut back to 14, and then yields its parent, C:\clips.
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, 0, path.data(), length + 1);
    path.resize(length);
    const std::string item = Narrow(path);
    if (IsDirectory(item)) return item;
    return FromFsPath(ToFsPath(item).parent_path());
}

std::optional<std::string> PickFolder(HWND owner, const std::string& start) {
    bool failed = false;
    std::optional<std::string> chosen = PickWithItemDialog(owner, start, failed);
    // A cancelled item dialog leaves `failed` false, so the user is not asked a second time.
    if (failed) chosen = PickWithFolderBrowser(owner, start);
    return chosen;
}

}  // namespace plemora
