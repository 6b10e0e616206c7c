// Web addresses the window opens or shows. Hosts come from the build configuration, never from code.
#pragma once
#include <string>

namespace plemora {

std::string VideoTutorialAddress();
std::string TextTutorialAddress();    // the site's "/jianying.html"
std::string EditorDownloadAddress();  // ".../jianying/soft/jianying2.3.0.rar" on the download server

}  // namespace plemora
