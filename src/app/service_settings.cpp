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
    return {Setting(file, "组件地址", PLEMORA_COMPONENT_ADDRESS),
            Setting(file, "组件SHA256", PLEMORA_COMPONENT_SHA256)};
}

}  // namespace plemora

namespace plemora {

std::string LoadUpdateHost(std::string_view settingsFile) {
    return Setting(IniFile::Load(settingsFile), "更新服务器", PLEMORA_UPDATE_HOST);
}

FeedbackService LoadFeedbackService(std::string_view settingsFile) {
    const IniFile file = IniFile::Load(settingsFile);
    return {Setting(file, "通知服务器", PLEMORA_NOTIFY_HOST), Setting(file, "通知接收人", PLEMORA_NOTIFY_RECIPIENT),
            Setting(file, "通知签名密钥", PLEMORA_NOTIFY_KEY)};
}

}  // namespace plemora
