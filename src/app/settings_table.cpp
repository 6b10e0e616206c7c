/*
 * Builds the full list of settings rows at compile time and hands it out as a read-only view. The
 * service rows are defined here because their fallbacks come from build macros. They are then
 * joined with the control rows, the header's other rows and the click-point rows into one constant
 * array, which nothing changes at run time.
 */
#include "app/settings_table.h"

#ifndef PLEMORA_COMPONENT_ADDRESS
#error "PLEMORA_COMPONENT_ADDRESS comes from the build configuration"
#endif

namespace plemora {

namespace setting {
// The header's extern declaration gives this and the next five rows external linkage, which a
// constexpr variable would otherwise lack. They are constexpr here so that kTable can copy them at
// compile time, so each macro must expand to a constant a string_view can be made from, such as a
// string literal.
constexpr SettingRow kComponentAddress{kServiceSection, "组件地址", SettingType::Address, PLEMORA_COMPONENT_ADDRESS,
                                       "where ffprobe.exe is downloaded from"};
constexpr SettingRow kComponentDigest{kServiceSection, "组件SHA256", SettingType::Address, PLEMORA_COMPONENT_SHA256,
                                      "its SHA-256 digest; without one nothing is downloaded"};
constexpr SettingRow kUpdateHost{kServiceSection, "更新服务器", SettingType::Address, PLEMORA_UPDATE_HOST,
                                 "the host asked for a newer version"};
constexpr SettingRow kNotifyHost{kServiceSection, "通知服务器", SettingType::Address, PLEMORA_NOTIFY_HOST,
                                 "the host feedback is sent to"};
constexpr SettingRow kNotifyRecipient{kServiceSection, "通知接收人", SettingType::Address, PLEMORA_NOTIFY_RECIPIENT,
                                      "who gets the feedback"};
// The fallback is the key itself, so code that prints rows must leave out Address fallbacks to
// keep the rule that [服务] is never shown or logged.
constexpr SettingRow kNotifyKey{kServiceSection, "通知签名密钥", SettingType::Address, PLEMORA_NOTIFY_KEY,
                                "the key feedback is signed with"};
}  // namespace setting

namespace {

// The result's length is part of its type: joining 2 rows with 3 gives an array of 5, with
// second[0] at index 2.
template <size_t N, size_t M>
constexpr std::array<SettingRow, N + M> Join(const std::array<SettingRow, N>& first,
                                             const std::array<SettingRow, M>& second) {
    // Starts with N + M default rows, which works because each SettingRow member has a default;
    // the two copies then overwrite all of them.
    std::array<SettingRow, N + M> all{};
    std::copy(first.begin(), first.end(), all.begin());
    std::copy(second.begin(), second.end(), all.begin() + N);
    return all;
}

// The order here is the order readers of the table see. With K control rows, kDraft is at index K,
// kNotifyKey at K + 32 and the first click point at K + 33. A row added to the header's setting
// namespace must also be listed here, or SettingsTable() will not return it; the array's size
// follows by itself.
constexpr auto kTable = Join(Join(kControlSettings, std::to_array<SettingRow>({
                                                   setting::kDraft,
                                                   setting::kMaterial,
                                                   setting::kMaterialIndex,
                                                   setting::kChosenDrafts,
                                                   setting::kChosenMaterials,
                                                   setting::kChosenMaterialIndexes,
                                                   setting::kTemplateOrder,
                                                   setting::kTemplateSeed,
                                                   setting::kOpenLimit,
                                                   setting::kRecognitionLimit,
                                                   setting::kExportLimit,
                                                   setting::kCloseLimit,
                                                   setting::kEditorProgram,
                                                   setting::kQuitLimit,
                                                   setting::kStartLimit,
                                                   setting::kRestartEvery,
                                                   setting::kProductTolerance,
                                                   setting::kBackgroundSeed,
                                                   setting::kFailurePictures,
                                                   setting::kPace,
                                                   setting::kVaryMirror,
                                                   setting::kVaryZoom,
                                                   setting::kVaryShift,
                                                   setting::kVaryVolume,
                                                   setting::kVaryMusic,
                                                   setting::kVaryTexts,
                                                   setting::kVarySeed,
                                                   setting::kComponentAddress,
                                                   setting::kComponentDigest,
                                                   setting::kUpdateHost,
                                                   setting::kNotifyHost,
                                                   setting::kNotifyRecipient,
                                                   setting::kNotifyKey,
                                               })),
                              kPointSettings);

}  // namespace

// The span points into kTable, which lives as long as the program, so callers may keep it and the
// views in its rows without copying. The table is a compile-time constant, so it can be read even
// while other files' globals are being initialized.
std::span<const SettingRow> SettingsTable() { return kTable; }

}  // namespace plemora
