// Web addresses the window opens or shows. Hosts come from the build configuration, never from code.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

std::string VideoTutorialAddress();
std::string TextTutorialAddress();  // the site's "/jianying.html"
// The guide beside the program ("使用说明.html", as the installer and the zip place it) when it is there, else
// the site's page.
inline constexpr std::string_view kGuideFile = "使用说明.html";
std::string TextTutorialTarget(std::string_view runFolder);
std::string EditorDownloadAddress();  // ".../jianying/soft/jianying2.3.0.rar" on the download server

}  // namespace plemora
