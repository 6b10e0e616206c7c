#include "app/service_settings.h"

#include "app/ini_file.h"

#ifndef PLEMORA_COMPONENT_ADDRESS
#error "PLEMORA_COMPONENT_ADDRESS comes from the build configuration"
#endif

namespace plemora {
namespace {

std::string Setting(const IniFile& file, std::string_view key, std::string_view fallback) {
    const auto value = file.Get(kServiceSection, key, 4096);
    return value ? *value : std::string(fallback);
}

}  // namespace

ComponentSource LoadComponentSource(std::string_view settingsFile) {
    const IniFile file = IniFile::Load(settingsFile);
    return {Setting(file, "组件地址", PLEMORA_COMPONENT_ADDRESS), Setting(file, "组件SHA256", PLEMORA_COMPONENT_SHA256)};
}

}  // namespace plemora
