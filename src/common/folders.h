// Folder listings and the program's text order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plemora {

// Subfolders (hidden and system ones too) in the file system's order; full paths or bare names.
// A missing or empty folder path lists nothing.
std::vector<std::string> ListSubfolders(std::string_view folder, bool fullPaths, bool sort = false);

// Makes, writes and removes a small file in the folder, as a batch will: why the folder cannot be written, in the
// words of error_text.h, or empty when it can.
std::string FolderWriteProblem(std::string_view folder);

// Ascending by the unsigned bytes of each text's GBK form, case-sensitive.
void SortTexts(std::vector<std::string>& texts);

}  // namespace plemora
