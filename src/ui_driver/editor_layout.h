// Where the scripts click in the editor 剪映 2.3.0: client coordinates of its window at 96 DPI, the only place
// they are written down. No script reads the screen back, so these are the layout it relies on, unless the user
// recorded their own editor's points (click_points.h).
#pragma once

namespace plemora::editor_layout {

struct ClientPoint {
    int x, y;
};

inline constexpr ClientPoint kFirstDraft{288, 286};  // the first draft of the draft list
inline constexpr ClientPoint kSubtitleTab{155, 64};  // the editing window's text tab
// Recognition of speech (音频是普通内容) and of song lyrics (音频是歌曲): three clicks each.
inline constexpr ClientPoint kSpeechRecognition[] = {{61, 293}, {159, 298}, {193, 246}};
inline constexpr ClientPoint kLyricsRecognition[] = {{70, 339}, {405, 298}, {453, 320}};
inline constexpr int kSubtitleStyleY = 45;
inline constexpr int kSubtitleStyleXs[] = {756, 806, 856, 906, 956, 1006};  // the six style buttons
inline constexpr int kDefaultSubtitleStyleX = 856;
inline constexpr ClientPoint kExportButton{540, 406};  // the export dialog's export command

// The draft list window, frame included: the one window of the editor that stays open between clips.
inline constexpr int kDraftListWidth = 864;
inline constexpr int kDraftListHeight = 582;

// The key chord that opens the export dialog: Ctrl+E, as virtual-key codes.
inline constexpr int kCtrlKey = 0x11;  // VK_CONTROL
inline constexpr int kExportKey = 'E';

}  // namespace plemora::editor_layout
