/*
 * Joins hosts fixed at build time with set paths. TextTutorialTarget alone looks at the disk, anew
 * on each call, so its caller must be able to open both a local file path and a web address.
 */
#include "app/links.h"

#include "common/paths.h"

#ifndef PLEMORA_SITE_ADDRESS
#error "PLEMORA_SITE_ADDRESS comes from the build configuration"
#endif

namespace plemora {

std::string VideoTutorialAddress() { return PLEMORA_VIDEO_TUTORIAL_ADDRESS; }
std::string TextTutorialAddress() { return std::string(PLEMORA_SITE_ADDRESS) + "/jianying.html"; }
std::string TextTutorialTarget(std::string_view runFolder) {
    const std::string guide = JoinPath(runFolder, kGuideFile);
    return FileExists(guide) ? guide : TextTutorialAddress();
}
std::string EditorDownloadAddress() {
    return std::string(PLEMORA_DOWNLOAD_ADDRESS) + "/jianying/soft/jianying2.3.0.rar";
}

}  // namespace plemora
