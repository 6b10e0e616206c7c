/*
 * Converts between the variation settings and the text a form shows for them, and sums the
 * settings up in one line. FormOfChoices fills the form, ChoicesOfForm checks it and builds the
 * settings afresh, and VariationsLine reads the settings alone. Zoom, shift and volume are held as
 * hundredths in the settings and as decimal text in the form, while the mirror share is a whole
 * percentage in both.
 */
#include "app/variation_form.h"

#include <charconv>
#include <vector>

#include "app/template_picker.h"

namespace plemora {

// The amounts of variations that are off keep the defaults of VariationForm, because only a set
// optional overwrites them; the two paths are copied whether on or off.
VariationForm FormOfChoices(const VariationChoices& c) {
    VariationForm form;
    form.mirror = c.mirrorPercent.has_value();
    if (c.mirrorPercent) form.mirrorText = std::to_string(*c.mirrorPercent);
    form.zoom = c.zoom.has_value();
    if (c.zoom) form.zoomText = HundredthsRangeText(*c.zoom);
    form.shift = c.shift.has_value();
    if (c.shift) form.shiftText = HundredthsFixed(*c.shift);
    form.volume = c.volume.has_value();
    if (c.volume) form.volumeText = HundredthsRangeText(*c.volume);
    form.music = c.music;
    form.musicFolder = c.musicFolder;
    // No separate switch is read for the texts: a non-empty file name is what turns them on.
    form.texts = !c.textsFile.empty();
    form.textsFile = c.textsFile;
    form.seedText = std::to_string(c.seed);
    return form;
}

// Stops at the first entry that fails, so `problem` gets one message; it may be null, and success
// leaves it untouched. Boxes that are not ticked are skipped: bad text in them neither blocks the
// rest nor reaches the result.
std::optional<VariationChoices> ChoicesOfForm(const VariationForm& form, std::string* problem) {
    VariationChoices c;
    const auto refuse = [&](std::string_view why) -> std::optional<VariationChoices> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    const std::optional<uint32_t> seed = ParseSeed(form.seedText);
    if (!seed) return refuse("种子须是 0 到 4294967295 之间的整数");
    c.seed = *seed;
    if (form.mirror) {
        int share = -1;
        const std::string& t = form.mirrorText;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), share);
        // from_chars stops at the first character it cannot use, so "50%" yields 50 and fails the
        // end test, while "-5" parses whole and fails the range.
        if (ec != std::errc() || end != t.data() + t.size() || share < 0 || share > 100)
            return refuse("镜像的比例须是 0 到 100 之间的整数");
        c.mirrorPercent = share;
    }
    if (form.zoom) {
        HundredthsRange range;
        // The bounds are in hundredths, so a factor of 1.00 is 100.
        if (!ParseHundredthsRange(form.zoomText, range) || range.low < 100)
            return refuse("缩放须是两个不小于 1 的倍数，例如 1.00-1.08");
        c.zoom = range;
    }
    if (form.shift) {
        int shift = 0;
        if (!ParseHundredths(form.shiftText, shift) || shift > 100) return refuse("位移须是 0 到 1 之间的数，例如 0.03");
        c.shift = shift;
    }
    if (form.volume) {
        HundredthsRange range;
        if (!ParseHundredthsRange(form.volumeText, range)) return refuse("音量须是两个倍数，例如 0.80-1.00");
        c.volume = range;
    }
    if (form.music) {
        if (form.musicFolder.empty()) return refuse("请填写背景音乐文件夹");
        c.music = true;
        c.musicFolder = form.musicFolder;
    }
    if (form.texts) {
        if (form.textsFile.empty()) return refuse("请填写文案表文件（TXT 或 CSV）");
        c.textsFile = form.textsFile;
    }
    return c;
}

std::string VariationsLine(const VariationChoices& c) {
    std::vector<std::string> parts;
    if (c.mirrorPercent) parts.push_back("镜像 " + std::to_string(*c.mirrorPercent) + "%");
    if (c.zoom) parts.push_back("缩放 " + HundredthsRangeText(*c.zoom));
    if (c.shift) parts.push_back("位移 " + HundredthsFixed(*c.shift));
    if (c.volume) parts.push_back("音量 " + HundredthsRangeText(*c.volume));
    if (c.music) parts.emplace_back("背景音乐");
    if (!c.textsFile.empty()) parts.emplace_back("文案表");
    if (parts.empty()) return {};
    std::string line = "变化：";
    for (size_t i = 0; i < parts.size(); ++i) line += (i ? " · " : "") + parts[i];
    return line;
}

}  // namespace plemora
