// The dry run as one page: self-contained HTML (no script, nothing fetched) with a timeline picture per clip
// in inline SVG, readable in Chinese and printable on A4.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "preview/dry_run.h"

namespace plemora {

// `made`: when the dry run was made, shown in local time.
std::string PreviewPage(const PreviewPlan& plan, std::chrono::system_clock::time_point made);

// Writes the page into `folder` as "预演-YYYYMMDD-HHMMSS.html" ("… (2).html" and on when taken); returns its
// path, or empty with the file and why in `error`: "<path>（没有写入权限）".
std::string WritePreviewPage(const PreviewPlan& plan, std::string_view folder,
                             std::chrono::system_clock::time_point now, std::string* error = nullptr);

// Clips whose pictures are open when the page opens; the later ones are folded until opened.
inline constexpr int kOpenPictures = 30;

}  // namespace plemora
