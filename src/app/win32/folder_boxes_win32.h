// The folder boxes as Windows users give them a folder: dragged from Explorer, or chosen in the system's
// folder picker through the "…" beside each.
#pragma once
#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>

namespace plemora {

// The box takes a folder dropped on it; a dropped file gives its folder.
void AcceptDroppedFolders(HWND box);

// The folder a drop names: the first item, or the folder of a file. Empty when there is none.
std::string DroppedFolder(HDROP drop);

// The system's folder picker owned by `owner`, opened at `start` when that folder exists; empty when the user
// cancelled. Windows Vista and later show the item dialog, older systems the folder browser. Both need COM on
// the calling thread, which the entry point starts.
std::optional<std::string> PickFolder(HWND owner, const std::string& start);

}  // namespace plemora
