// Every status, reason and step a batch writes into a row of its list, in one place, with what the guide's table of
// statuses (docs/使用说明.html) says to do about it. A test holds the guide to these words.
#pragma once
#include <string_view>

namespace plemora::status {

// How a clip ended.
inline constexpr std::string_view kDone = "成功";
inline constexpr std::string_view kSkipped = "已有成品，跳过";
inline constexpr std::string_view kFailed = "失败";
inline constexpr std::string_view kStopped = "已停止";
inline constexpr std::string_view kNotReached = "未处理（批量已停止）";
// What went wrong; some take "：" and a detail, or figures in brackets.
inline constexpr std::string_view kUnmeasured = "时长读取失败";
inline constexpr std::string_view kNoEditor = "未找到剪映窗口，已停止";
inline constexpr std::string_view kCovered = "剪映窗口被遮挡，已停止";
inline constexpr std::string_view kOpenTimedOut = "打开草稿超时";
inline constexpr std::string_view kRecognitionTimedOut = "字幕识别超时";
inline constexpr std::string_view kExportTimedOut = "导出超时";
inline constexpr std::string_view kCloseTimedOut = "关闭窗口超时";
inline constexpr std::string_view kWrongLength = "成品时长不符";
inline constexpr std::string_view kTimedOutAfterRestart = "连续超时，已停止";
inline constexpr std::string_view kFailedAfterRestart = "重启剪映后仍然失败";
inline constexpr std::string_view kRestartFailed = "剪映无法重新启动，已停止";
inline constexpr std::string_view kTooManyRestarts = "剪映重启次数过多，已停止";
inline constexpr std::string_view kVersionChanged = "剪映版本已改变，已停止";  // "：" and "<old> → <new>"
inline constexpr std::string_view kDraftLoadFailed = "草稿读取失败";
inline constexpr std::string_view kDraftSaveFailed = "草稿保存失败";
inline constexpr std::string_view kNoTemplate = "请先读取模板数据";
inline constexpr std::string_view kError = "出错";
inline constexpr std::string_view kNothingHeard = "未识别到字幕";
inline constexpr std::string_view kSubtitlesNotWritten = "字幕文件写入失败";
// A recorded click point's window of another size than at recording: the size now, then the recording's.
inline constexpr std::string_view kSizeDiffersStart = "剪映窗口大小 ";
inline constexpr std::string_view kSizeDiffersMiddle = " 与校准时 ";
inline constexpr std::string_view kSizeDiffersEnd = " 不同：请恢复窗口大小或重新校准";
// Why a clip's length could not be read, after kUnmeasured and "：".
inline constexpr std::string_view kNotMediaReason = "文件不是视频或已损坏";
inline constexpr std::string_view kIncompleteReason = "文件不完整";
inline constexpr std::string_view kNeedsProbeStart = "这种格式（";  // the kind, kNeedsProbeEnd, the bin folder
inline constexpr std::string_view kNeedsProbeEnd = "）需要 ffprobe.exe 才能读取时长，请把它放到 ";
inline constexpr std::string_view kCannotOpenReason = "文件打不开";
inline constexpr std::string_view kReadFailedReason = "文件读取失败";
inline constexpr std::string_view kZeroDurationReason = "文件里记录的时长为 0";

// The steps a row shows while its clip is under way.
inline constexpr std::string_view kCountdown = "3秒后开始";
inline constexpr std::string_view kOpening = "打开草稿";
inline constexpr std::string_view kRecognising = "识别字幕";
inline constexpr std::string_view kOpeningExport = "打开导出";
inline constexpr std::string_view kStartingExport = "开始导出";
inline constexpr std::string_view kAwaitingExport = "等待视频生成完成";
inline constexpr std::string_view kExported = "视频生成完成";
inline constexpr std::string_view kClosingWindows = "处理窗口";
inline constexpr std::string_view kFinishing = "完成";
inline constexpr std::string_view kPaused = "已暂停";  // by the user's own input, until 继续 or 停止
inline constexpr std::string_view kSteps[] = {kCountdown,      kOpening,  kRecognising,    kOpeningExport, kStartingExport,
                                              kAwaitingExport, kExported, kClosingWindows, kFinishing,     kPaused};

// A status that ends a row, by how it starts, and the guide's "怎么办" for it (HTML; empty: nothing to do).
struct Entry {
    std::string_view statusPrefix;
    std::string_view html;
};
inline constexpr std::string_view kReadLogAdvice =
    "打开每日日志 <code>data\\日志\\年-月-日.log</code>，对照着看这一行出了什么问题。";
// A status takes the entry of the longest start it has.
inline constexpr Entry kEntries[] = {
    {kDone, ""},
    {kSkipped, "要重做就先把旧成品移走。"},
    {"时长读取失败：这种格式",
     "下载 Windows 版 FFmpeg，把 <code>ffprobe.exe</code> 放进 Plemora 旁边的 <code>bin</code> "
     "文件夹；或者把素材转成 MP4。"},
    {"时长读取失败：文件不完整", "重新复制或导出这个素材。"},
    {"时长读取失败：文件不是视频或已损坏", "用播放器打开这个文件试试；放不出来就换一个素材。"},
    {"时长读取失败：文件打不开", "看看文件是否还在、是否正被其他程序占用，再重新开始。"},
    {"时长读取失败：文件读取失败", "看看文件是否还在、是否正被其他程序占用，再重新开始。"},
    {"时长读取失败：文件里记录的时长为 0", "用播放器打开这个文件试试；放不出来就换一个素材。"},
    {kNoEditor, "打开剪映，停在草稿列表，再重新开始。"},
    {kCovered, "关闭或移开那个窗口，再重新开始。"},
    {kSizeDiffersStart, "把剪映窗口恢复成校准时的大小，或在“校准点击位置…”里重新录制。"},
    {kOpenTimedOut, "模板很大或电脑较慢时，加大 <code>[批量] 打开窗口超时秒数</code>。"},
    {kRecognitionTimedOut, "检查网络和剪映账号，或加大 <code>字幕识别超时秒数</code>。"},
    {kExportTimedOut, "检查剪映的导出文件夹是不是保存文件夹；视频很长时加大 <code>导出超时秒数</code>。"},
    {kWrongLength, "打开那个文件看看是哪个素材的；剪映导出的时长总有一点出入时加大 <code>成品时长误差秒数</code>。"},
    {kCloseTimedOut, "手动关掉剪映里弹出的窗口。"},
    {kTimedOutAfterRestart, "重启电脑和剪映后再开始；没做完的素材都还在原处。"},
    {kFailedAfterRestart, "之后单独再做一次这个素材；反复出现时检查这个素材能不能在剪映里正常导出。"},
    {kRestartFailed,
     "手动打开剪映，停在草稿列表，再重新开始；剪映装在别处时在 <code>[批量] 剪映程序</code> 里填写它的路径。"},
    {kTooManyRestarts, "检查剪映和电脑是否还在正常工作；没做完的素材都还在原处。"},
    {kVersionChanged,
     "确认要用的剪映版本；不是 2.3.0 时先在“校准点击位置”里录制一次，再重新开始；没做完的素材都还在原处。"},
    {kStopped, "重新开始批量处理：做好的会跳过，这个素材会重做。"},
    {kNotReached, "重新开始批量处理：做好的会跳过，这个素材会接着做。"},
    {kFailed, "看看保存文件夹里有没有同名文件，或文件夹是否可写。"},
    {kDraftLoadFailed, "关掉占用草稿的程序，检查磁盘空间。"},
    {kDraftSaveFailed, "关掉占用草稿的程序，检查磁盘空间。"},
    {kNoTemplate, "在“读取数据”里先读取模板草稿，再开始。"},
    {kError, kReadLogAdvice},
    {kNothingHeard, "检查录音里是否有人声，以及剪映账号能否使用字幕识别。"},
    {kSubtitlesNotWritten, "检查素材文件夹是否可写、磁盘是否已满。"},
};

}  // namespace plemora::status
