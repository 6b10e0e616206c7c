// The points the scripts click, by name: the 2.3.0 layout's, or those the user recorded in their own editor
// (校准点击位置). A recorded point keeps the client size of the window it was clicked in: the same point is
// elsewhere in a window of another size, so such a window is not clicked at all.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ui_driver/desktop.h"
#include "ui_driver/editor_layout.h"

namespace plemora {

enum class ClickPointId {
    FirstDraft,
    SubtitleTab,
    Speech1,
    Speech2,
    Speech3,
    Lyrics1,
    Lyrics2,
    Lyrics3,
    Style1,
    Style2,
    Style3,
    Style4,
    Style5,
    Style6,
    ExportButton,
};

struct ClickPointEntry {
    ClickPointId id;
    std::string_view key;   // its key in the settings' [坐标]
    std::string_view name;  // as the user reads it
    editor_layout::ClientPoint fallback;
};

// One of the six subtitle style buttons, from 0.
constexpr editor_layout::ClientPoint StyleButton(int index) {
    return {editor_layout::kSubtitleStyleXs[index], editor_layout::kSubtitleStyleY};
}

// In the order a clip's steps click them, which is the order they are recorded in.
inline constexpr ClickPointEntry kClickPointEntries[] = {
    {ClickPointId::FirstDraft, "第一个草稿", "草稿列表第一个草稿", editor_layout::kFirstDraft},
    {ClickPointId::SubtitleTab, "文本菜单", "编辑窗口的【文本】菜单", editor_layout::kSubtitleTab},
    {ClickPointId::Speech1, "普通识别1", "识别类型：普通（第 1 下）", editor_layout::kSpeechRecognition[0]},
    {ClickPointId::Speech2, "普通识别2", "识别类型：普通（第 2 下）", editor_layout::kSpeechRecognition[1]},
    {ClickPointId::Speech3, "普通识别3", "识别类型：普通（第 3 下）", editor_layout::kSpeechRecognition[2]},
    {ClickPointId::Lyrics1, "歌曲识别1", "识别类型：歌曲（第 1 下）", editor_layout::kLyricsRecognition[0]},
    {ClickPointId::Lyrics2, "歌曲识别2", "识别类型：歌曲（第 2 下）", editor_layout::kLyricsRecognition[1]},
    {ClickPointId::Lyrics3, "歌曲识别3", "识别类型：歌曲（第 3 下）", editor_layout::kLyricsRecognition[2]},
    {ClickPointId::Style1, "字幕样式1", "字幕样式第 1 个", StyleButton(0)},
    {ClickPointId::Style2, "字幕样式2", "字幕样式第 2 个", StyleButton(1)},
    {ClickPointId::Style3, "字幕样式3", "字幕样式第 3 个", StyleButton(2)},
    {ClickPointId::Style4, "字幕样式4", "字幕样式第 4 个", StyleButton(3)},
    {ClickPointId::Style5, "字幕样式5", "字幕样式第 5 个", StyleButton(4)},
    {ClickPointId::Style6, "字幕样式6", "字幕样式第 6 个", StyleButton(5)},
    {ClickPointId::ExportButton, "导出按钮", "导出对话框的【导出】按钮", editor_layout::kExportButton},
};
inline constexpr size_t kClickPointCount = std::size(kClickPointEntries);

constexpr const ClickPointEntry& EntryOf(ClickPointId id) { return kClickPointEntries[static_cast<size_t>(id)]; }
static_assert([] {
    for (size_t i = 0; i < kClickPointCount; ++i)
        if (static_cast<size_t>(kClickPointEntries[i].id) != i) return false;
    return true;
}());
// The style of 随机字幕样式 off, and the first of the six.
inline constexpr ClickPointId kDefaultStyle = ClickPointId::Style3;
inline constexpr ClickPointId kFirstStyle = ClickPointId::Style1;
inline constexpr int kStyleCount = 6;
static_assert(EntryOf(kDefaultStyle).fallback.x == editor_layout::kDefaultSubtitleStyleX);

// A point clicked on this PC: the 96-DPI client point, and the 96-DPI client size of its window then.
struct RecordedPoint {
    int x = 0, y = 0;
    ClientSize window;
    bool operator==(const RecordedPoint&) const = default;
};

struct ClickPoints {
    std::array<std::optional<RecordedPoint>, kClickPointCount> recorded{};
    std::optional<RecordedPoint>& operator[](ClickPointId id) { return recorded[static_cast<size_t>(id)]; }
    const std::optional<RecordedPoint>& operator[](ClickPointId id) const { return recorded[static_cast<size_t>(id)]; }
};

bool AnyPointRecorded(const ClickPoints& points);

// What a click at the point comes to in a window of `pixels` client size at `dpi`.
struct ClickTarget {
    editor_layout::ClientPoint at{};  // 96-DPI client point
    bool sizeDiffers = false;         // the window is not the size it was recorded at: no click
    ClientSize now, recorded;         // 96-DPI client sizes, for the message
};
// Null points, or one not recorded: the 2.3.0 point in any window.
ClickTarget TargetIn(const ClickPoints* points, ClickPointId id, ClientSize pixels, int dpi);

// A pointer's client point and its window's client size, both in pixels at `dpi`, as recorded.
RecordedPoint RecordAt(int pixelX, int pixelY, ClientSize pixels, int dpi);
// Pixels at `dpi` as 96-DPI points, rounded as the system rounds.
ClientSize SizeAtDesignDpi(ClientSize pixels, int dpi);

// "剪映窗口大小 W×H 与校准时 W×H 不同：请恢复窗口大小或重新校准"
std::string SizeDiffersStatus(ClientSize now, ClientSize recorded);

// [坐标]'s value of a point: "x,y,width,height"; nothing for another text.
std::string PointValue(const RecordedPoint& point);
std::optional<RecordedPoint> ParsePointValue(std::string_view value);
// What the calibration dialog shows of a point in use.
std::string DescribePoint(const ClickPoints& points, ClickPointId id);

}  // namespace plemora
