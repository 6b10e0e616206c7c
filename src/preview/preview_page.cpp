/*
 * Turns a finished PreviewPlan into one HTML string and saves it under a free name in the chosen
 * folder. Text is appended to a single growing string: head and styles, notices, the facts table,
 * then a section per clip, with an SVG picture for those the batch would make. Each picture draws
 * the template's tracks and the clip's tracks on one time scale, with a running y that passes from
 * helper to helper down the rows. Class names and pattern ids tie the generated markup to the
 * style block and the shared patterns, so a rename has to be made on both sides. Plan text such as
 * names, paths and messages is escaped where it is joined in, because the small append helpers
 * write what they are given unchanged.
 */
#include "preview/preview_page.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "common/atomic_file.h"
#include "common/error_text.h"
#include "common/local_time.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/text.h"
#include "common/program_info.h"

namespace plemora {
namespace {

// Seconds with at most two decimals: 6993908 -> "6.99", 8000000 -> "8".
std::string Seconds(int64_t micros) {
    // Enough for any 64-bit count of microseconds: at most 13 digits before the point, a sign and
    // two decimals.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(micros) / 1e6);
    // Two decimals are printed even for whole seconds, so stripping zeros ends at the point at the
    // latest: "100.00" becomes "100." and then "100", not "1".
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative value rounds to "-0.00" and is stripped to "-0"; the sign is dropped so that
    // it reads as zero.
    return s == "-0" ? "0" : s;
}

// "1 小时 2 分 3.5 秒", "2 分 3 秒", "3.5 秒".
std::string Length(int64_t micros) {
    // 3723500000 gives 3723 whole seconds: 1 hour, 62 % 60 = 2 minutes, and 3.5 seconds left for
    // the last part.
    const int64_t whole = micros / 1'000'000;
    const int64_t hours = whole / 3600, minutes = whole / 60 % 60;
    std::string text;
    if (hours > 0) text += std::to_string(hours) + " 小时 ";
    // Minutes are written after hours even when they are zero, so exactly one hour reads "1 小时 0 分
    // 0 秒".
    if (hours > 0 || minutes > 0) text += std::to_string(minutes) + " 分 ";
    // The remainder is taken from the microseconds, not from the whole seconds, which keeps the
    // fraction.
    return text + Seconds(micros - (hours * 3600 + minutes * 60) * 1'000'000) + " 秒";
}

// These words serve both as CSS classes of the bars (".bar.video" and so on) and as the data-kind
// of a track. The switch has no default, so a compiler can warn when a new kind is added; until
// then such a kind draws as "other".
std::string_view KindClass(TrackKind kind) {
    switch (kind) {
        case TrackKind::Video:
            return "video";
        case TrackKind::Audio:
            return "audio";
        case TrackKind::Text:
            return "text";
        case TrackKind::Other:
            break;
    }
    return "other";
}

// Clip() puts "fate-" in front of the result, and the style block colours the badge by that class.
// A value outside the enumeration falls through to "refused".
std::string_view FateClass(ClipFate fate) {
    switch (fate) {
        case ClipFate::Made:
            return "made";
        case ClipFate::Skipped:
            return "skipped";
        case ClipFate::Unmeasured:
            return "unmeasured";
        case ClipFate::Refused:
            break;
    }
    return "refused";
}

// Sections of clips use content-visibility so that a browser can skip laying out those off screen,
// with 220px as the assumed height until one has been shown. The print rules turn this off again,
// and print-color-adjust keeps the coloured bars and boxes on paper.
constexpr std::string_view kStyle = R"~(<style>
@page{size:A4;margin:12mm}
*{box-sizing:border-box}
body{font-family:"Microsoft YaHei","微软雅黑","PingFang SC","Noto Sans CJK SC","Source Han Sans SC",sans-serif;
margin:0 auto;max-width:780px;padding:16px;color:#1d2433;background:#fff;line-height:1.5;
-webkit-print-color-adjust:exact;print-color-adjust:exact}
h1{font-size:22px;margin:0 0 2px}
h2{font-size:15px;margin:0;display:flex;gap:8px;align-items:baseline;flex-wrap:wrap}
.made-at{color:#5b6478;margin:0 0 12px;font-size:13px}
table.facts{border-collapse:collapse;width:100%;font-size:13px;margin:8px 0}
table.facts th{text-align:left;font-weight:normal;color:#5b6478;width:7.5em;padding:3px 8px 3px 0;vertical-align:top}
table.facts td{padding:3px 0;word-break:break-all}
.box{border-radius:6px;padding:8px 12px;margin:10px 0;font-size:13px}
.problems{background:#fdecea;border:1px solid #f1a9a0}
.note{background:#eef4fd;border:1px solid #b9cff2}
.box ol,.box ul{margin:4px 0 0;padding-left:22px}
.counts span{display:inline-block;margin-right:14px}
pre{white-space:pre-wrap;font-size:12px;background:#f6f7f9;padding:8px;border-radius:6px;margin:6px 0}
section.clip{border-top:1px solid #dfe3ea;padding:8px 0 6px;break-inside:avoid;content-visibility:auto;
contain-intrinsic-size:auto 220px}
.no{color:#5b6478;min-width:3em}
.name{font-weight:bold;word-break:break-all}
.fate{font-size:12px;border-radius:10px;padding:0 8px;white-space:nowrap}
.fate-made .fate{background:#e3f4e9;color:#1e7a45}
.fate-skipped .fate{background:#eceff3;color:#4a5265}
.fate-unmeasured .fate,.fate-refused .fate{background:#fdecea;color:#a8321f}
.line{font-size:13px;color:#3a4255;margin:2px 0;word-break:break-all}
summary{cursor:pointer;font-size:12px;color:#5b6478}
svg.tl{width:100%;height:auto;display:block;margin-top:4px}
.tl text{font-size:9px;fill:#1d2433}
.tl .side{font-size:10px;font-weight:bold;fill:#5b6478}
.tl .lab{font-size:9px;fill:#5b6478}
.tl .tick{stroke:#e6e9ef;fill:none}
.tl .end{stroke:#c0392b;stroke-dasharray:3 2}
.bar{stroke-width:.8}
.bar.video{fill:#9cbcf0;stroke:#3f6fc0}
.bar.audio{fill:#9fdcb8;stroke:#2f8a57}
.bar.text{fill:#f6c98f;stroke:#c07a22}
.bar.other{fill:#cbc4e6;stroke:#6d62a3}
.bar.replaced{stroke:#c0392b;stroke-width:2}
.bar.whole{stroke-width:3}
.bar.dropped{fill:#c0392b;stroke:#c0392b}
.mark{pointer-events:none}
.mark.replaced{fill:url(#pl-hatch)}
.tail.longer{fill:url(#pl-grow)}
.tail.shorter{fill:none;stroke:#c0392b;stroke-dasharray:3 2}
footer{color:#5b6478;font-size:12px;margin-top:16px;border-top:1px solid #dfe3ea;padding-top:8px}
@media print{body{max-width:none;padding:0}summary{display:none}section.clip{content-visibility:visible}}
</style>
)~";

// Patterns that every picture shares: referred to by id across the page.
constexpr std::string_view kPatterns =
    R"~(<svg width="0" height="0" style="position:absolute" aria-hidden="true"><defs>)~"
    R"~(<pattern id="pl-hatch" width="6" height="6" patternUnits="userSpaceOnUse" patternTransform="rotate(45)">)~"
    R"~(<rect width="2.4" height="6" fill="#c0392b" fill-opacity=".45"/></pattern>)~"
    R"~(<pattern id="pl-grow" width="5" height="5" patternUnits="userSpaceOnUse" patternTransform="rotate(-45)">)~"
    R"~(<rect width="5" height="5" fill="#2f8a57" fill-opacity=".25"/><rect width="2" height="5" fill="#2f8a57"/>)~"
    R"~(</pattern></defs></svg>)~"
    "\n";

// The picture's geometry, in the units of its view box.
constexpr double kWidth = 720, kPlotLeft = 70, kPlotRight = 710, kRowHeight = 14, kRowPitch = 18;

// Maps microseconds to view-box units. `end` is the divisor, so it must be above zero; Picture()
// keeps it at 1 or more. With an end of 10 s, 5 s lies at 70 + 640 * 0.5 = 390.
struct Scale {
    int64_t end;
    double X(int64_t micros) const { return kPlotLeft + Width(static_cast<double>(micros)); }
    // Takes a double so that a caller can pass the difference of two durations without a 64-bit
    // subtraction that might overflow. A negative difference gives a negative width.
    double Width(double micros) const { return (kPlotRight - kPlotLeft) * micros / static_cast<double>(end); }
};

// One decimal is enough for drawing units and keeps the page small; 390.0 is written as "390".
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    std::string s = text;
    if (s.ends_with(".0")) s.resize(s.size() - 2);
    return s;
}

// Appends one rectangle. A width below 1.5 units is raised to 1.5, so that a segment of a
// microsecond can still be seen. `extra` goes inside the tag as it stands, so it must begin with a
// space and hold finished attributes.
void Rect(std::string& out, std::string_view classes, double x, double y, double w, double h,
          std::string_view extra = {}) {
    out += "<rect class=\"" + std::string(classes) + "\" x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" +
           Num(std::max(w, 1.5)) + "\" height=\"" + Num(h) + "\"" + std::string(extra) + "/>";
}

// About how wide a label is drawn at 9 px: a Chinese character (three bytes) is square, the rest half as wide.
double LabelWidth(std::string_view label) {
    double width = 0;
    for (size_t i = 0; i < label.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(label[i]);
        // Only the first byte of a character counts. Continuation bytes (0x80 to 0xBF) and the
        // first bytes of two-byte characters add nothing. The en dash has three bytes and counts
        // 9, so "替换 1–2" comes to 18 + 5 + 5 + 9 + 5 = 42.
        if (c < 0x80) {
            width += 5;
        } else if (c >= 0xE0) {
            width += 9;
        }
    }
    return width;
}

// How a segment of the rewritten draft differs from the template's segment at its place.
struct Change {
    // Points into the template's timeline, which the plan owns; null when the template has no
    // segment at that place or when the template itself is being drawn.
    const TimelineSegment* before = nullptr;
    // `whole` is set only together with `replaced`: the clip was used uncut.
    bool replaced = false, whole = false;
};

// Draws one segment in layers, since SVG paints later elements on top: the coloured bar, the hatch
// of a replaced material, the mark for a changed length, then the label.
void Bar(std::string& out, const Scale& scale, double y, TrackKind kind, const TimelineSegment& s,
         const Change& change) {
    const double x = scale.X(s.start), w = scale.X(s.End()) - x;
    std::string classes = "bar " + std::string(KindClass(kind));
    // A segment of exactly one microsecond whose counterpart was longer counts as dropped past the
    // end. It gets its own colour and label, and no tail mark for the shortening.
    const bool dropped = change.before && s.duration == 1 && change.before->duration > 1;
    if (change.replaced) classes += " replaced";
    if (change.whole) classes += " whole";
    if (dropped) classes += " dropped";
    Rect(out, classes, x, y, w, kRowHeight,
         " data-start=\"" + std::to_string(s.start) + "\" data-end=\"" + std::to_string(s.End()) + "\"");
    // The hatch is a second rectangle over the first, so the colour of the track's kind shows
    // through.
    if (change.replaced) Rect(out, "mark replaced", x, y, w, kRowHeight);
    if (change.before && !dropped && s.duration != change.before->duration) {
        const double end = scale.X(s.End());
        // Converted before subtracting, so extreme durations in a draft cannot overflow.
        const double by = scale.Width(static_cast<double>(s.duration) - static_cast<double>(change.before->duration));
        if (by > 0) {
            // The added time is a 4-unit strip along the bottom of the bar's last part. On a 10 s
            // scale, a segment from 0 that grew from 4 s to 6 s ends at 454, and its strip runs
            // from 326 to 454.
            Rect(out, "mark tail longer", end - by, y + kRowHeight - 4, by, 4);
        } else {
            // The lost time lies outside the bar: a dashed box from its new end to where the
            // template's length would have reached. `by` is negative or zero here, hence the sign.
            Rect(out, "mark tail shorter", end, y + 1, -by, kRowHeight - 2);
        }
    }
    // Its start and end where they fit; the table and the bar's data hold them exactly.
    std::string label = Seconds(s.start) + "–" + Seconds(s.End());
    if (change.replaced) label = (change.whole ? "整段 " : "替换 ") + label;
    if (dropped) label = "超出结尾，已去掉";
    // A dropped bar is too narrow for any text, so its label is written over the free space beside
    // it. The fixed 200 exceeds the 72 + 5 it needs, so it is drawn; another label needs a wide
    // enough bar, 24 units for "0–8".
    const double room = dropped ? 200 : w;
    if (room >= LabelWidth(label) + 5)
        out += "<text x=\"" + Num(dropped ? x + 4 : x + 3) + "\" y=\"" + Num(y + 10.5) + "\">" + label + "</text>";
}

// Draws one row per track and leaves `y` at the row after the last. With `before` null the
// template's own side is drawn, and nothing is marked as changed; otherwise segments are compared
// with that timeline.
void Tracks(std::string& out, const Scale& scale, double& y, std::string_view side, const Timeline& timeline,
            const Timeline* before, const std::vector<std::string>& replaced, bool whole) {
    for (size_t t = 0; t < timeline.tracks.size(); ++t) {
        const TimelineTrack& track = timeline.tracks[t];
        out += "<g class=\"track\" data-side=\"" + std::string(side) + "\" data-track=\"" + std::to_string(t + 1) +
               "\" data-kind=\"" + std::string(KindClass(track.kind)) + "\">";
        out += "<text class=\"lab\" x=\"4\" y=\"" + Num(y + 10.5) + "\">" + std::to_string(t + 1) + " " +
               HtmlEscaped(TrackKindName(track)) + (t == 0 ? "（主）" : "") + "</text>";
        // Tracks are paired by their position, and so are the segments below. The comparison
        // therefore relies on the rewrite keeping the template's order; a track or segment beyond
        // the template's count has no counterpart.
        const TimelineTrack* old = before && t < before->tracks.size() ? &before->tracks[t] : nullptr;
        for (size_t k = 0; k < track.segments.size(); ++k) {
            const TimelineSegment& s = track.segments[k];
            Change change;
            if (old && k < old->segments.size()) change.before = &old->segments[k];
            // Decided by material id, not by position, so several segments that share a replaced
            // material are all marked. An empty id never matches.
            change.replaced = before && !s.materialId.empty() &&
                              std::find(replaced.begin(), replaced.end(), s.materialId) != replaced.end();
            change.whole = change.replaced && whole;
            Bar(out, scale, y, track.kind, s, change);
        }
        out += "</g>";
        // An empty track takes a row too, which Picture() counts on for its height.
        y += kRowPitch;
    }
}

// About ten lines, on round seconds while the length is that of a video.
int64_t TickStep(int64_t end) {
    // Picks the first step that fits at most ten times by whole division. For 60 s, the steps 1, 2
    // and 5 give 60, 30 and 12, and 10 gives 6, so the lines stand 10 s apart.
    for (const int64_t seconds : {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1200, 1800, 3600, 7200}) {
        if (end / (seconds * 1'000'000) <= 10) return seconds * 1'000'000;
    }
    return end / 10 + 1;  // a length no video has: a draft that says so is drawn, not trusted
}

// The dashed line marks the stated length of a draft, which may differ from the end of its last
// segment.
void EndLine(std::string& out, const Scale& scale, double top, double bottom, int64_t at) {
    out += "<line class=\"end\" x1=\"" + Num(scale.X(at)) + "\" x2=\"" + Num(scale.X(at)) + "\" y1=\"" + Num(top) +
           "\" y2=\"" + Num(bottom) + "\"/>";
}

// The clip's own template of several; null with one.
const PreviewTemplatePlan* TemplateOf(const PreviewPlan& plan, const PreviewClip& clip) {
    // The sign is tested before the cast to an unsigned type. The default of -1, or an index past
    // the list, gives null, and Picture() then uses the plan's fields for a single template.
    return clip.templateIndex >= 0 && static_cast<size_t>(clip.templateIndex) < plan.templates.size()
               ? &plan.templates[static_cast<size_t>(clip.templateIndex)]
               : nullptr;
}

// The template's tracks above, the clip's below, on one time scale.
std::string Picture(const PreviewPlan& plan, const PreviewClip& clip) {
    const PreviewTemplatePlan* own = TemplateOf(plan, clip);
    const Timeline& before = own ? own->timeline : plan.templateTimeline;
    const std::vector<std::string>& replacedIds = own ? own->replacedIds : plan.replacedIds;
    // The longer of the two timelines fills the plot, so equal times line up in both halves. The 1
    // keeps the scale from dividing by zero when both are empty.
    const Scale scale{std::max<int64_t>({before.End(), clip.timeline.End(), 1})};
    // Must match the steps of `y` below: 4 + 18 above the template's rows, 4 + 18 between the
    // halves, and 20 at the bottom for the seconds. Two tracks on each side give 22 + 72 + 22 + 20
    // = 136.
    const double height =
        22 + kRowPitch * static_cast<double>(before.tracks.size() + clip.timeline.tracks.size()) + 22 + 20;
    std::string body;
    double y = 4;
    // The seconds' lines in one path: a page of thousands of pictures stays light.
    const int64_t step = TickStep(scale.end);
    std::string ticks, labels;
    // The next position is held at INT64_MAX instead of overflowing. Since that may equal the
    // scale's end, the loop condition alone would not stop there; the break below does.
    for (int64_t at = 0; at <= scale.end; at = at > INT64_MAX - step ? INT64_MAX : at + step) {
        ticks += "M" + Num(scale.X(at)) + " 4V" + Num(height - 14);
        // A label within 12 units of the right edge is anchored at its end, so it grows to the
        // left and stays in the picture.
        labels += "<text class=\"lab\" text-anchor=\"" + std::string(scale.X(at) > kPlotRight - 12 ? "end" : "middle") +
                  "\" x=\"" + Num(scale.X(at)) + "\" y=\"" + Num(height - 3) + "\">" + Seconds(at) + "s</text>";
        if (at == INT64_MAX) break;
    }
    // Added first so that the bars are painted over the lines.
    body += "<path class=\"tick\" d=\"" + ticks + "\"/>" + labels;
    body += "<text class=\"side\" x=\"4\" y=\"" + Num(y + 10) + "\">模板（" + Seconds(before.length) + " 秒）</text>";
    y += 18;
    const double templateTop = y;
    Tracks(body, scale, y, "template", before, nullptr, {}, false);
    // After the rows `y` is a full pitch of 18 past the last one, whose bar is 14 high, so y - 4
    // is that bar's lower edge.
    EndLine(body, scale, templateTop, y - 4, before.length);
    y += 4;
    body += "<text class=\"side\" x=\"4\" y=\"" + Num(y + 10) + "\">本视频（" + Seconds(clip.outputUs) + " 秒）</text>";
    y += 18;
    const double clipTop = y;
    // The same ids and the template's timeline are passed here, which is what turns on the marks
    // for replaced, longer, shorter and dropped segments.
    Tracks(body, scale, y, "clip", clip.timeline, &before, replacedIds, clip.usedWhole);
    EndLine(body, scale, clipTop, y - 4, clip.outputUs);
    return "<svg class=\"tl\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(height) + "\" role=\"img\" aria-label=\"第 " +
           std::to_string(clip.number) + " 个视频的时间线\">" + body + "</svg>";
}

// Both parts are written as markup: some values hold tags, so a caller must escape any text from
// the plan itself.
void Fact(std::string& out, std::string_view name, std::string_view value) {
    out += "<tr><th>" + std::string(name) + "</th><td>" + std::string(value) + "</td></tr>\n";
}

void Summary(std::string& out, const PreviewPlan& plan) {
    const PreviewRequest& r = plan.request;
    // Keyed by the status text, so clips with the same reason share one line and the list has a
    // stable order.
    std::map<std::string, int> reasons;
    int made = 0, skipped = 0;
    // Sums the clips to be made; a negative output length adds nothing.
    int64_t total = 0;
    for (const PreviewClip& clip : plan.clips) {
        if (clip.fate == ClipFate::Made) {
            ++made;
            // Held within 64 bits whatever a draft says.
            total = clip.outputUs > 0 && total > INT64_MAX - clip.outputUs
                        ? INT64_MAX
                        : total + std::max<int64_t>(clip.outputUs, 0);
        } else if (clip.fate == ClipFate::Skipped) {
            ++skipped;
        } else {
            // Clips that cannot be measured and clips that are refused are counted together here,
            // by what their row would say.
            ++reasons[clip.status];
        }
    }
    // What is neither made nor skipped, so the three counts add up to all clips: of 10 with 6 made
    // and 3 skipped, 1 is left. It equals the sum of the reasons' counts.
    const int refused = static_cast<int>(plan.clips.size()) - made - skipped;
    out += "<table class=\"facts\">\n";
    if (!plan.templates.empty()) {
        std::string list = "<ol class=\"templates\">";
        for (const PreviewTemplatePlan& t : plan.templates) {
            list += "<li><b>" + HtmlEscaped(t.name) + "</b>：主轨道第 " + std::to_string(t.segment) + " 段" +
                    (t.material.empty() ? "" : "：" + HtmlEscaped(t.material)) +
                    (t.templateFile.empty() ? "" : "<br>" + HtmlEscaped(t.templateFile)) + "</li>";
        }
        // Closes the list opened above. The seed is shown only for the random order, the one case
        // where it is needed to tell the draws.
        Fact(out, "模板", std::to_string(plan.templates.size()) + " 个，" + std::string(OrderName(r.order)) +
                              (r.order == TemplateOrder::Random ? "（随机种子 " + std::to_string(r.templateSeed) + "）"
                                                                : std::string()) +
                              list + "</ol>");
        Fact(out, "文本", r.replaceText ? "第一段文字替换成视频文件名" : "不替换");
    } else {
        Fact(out, "模板", r.templateName.empty() ? "（未选择）" : HtmlEscaped(r.templateName));
        if (!plan.templateFile.empty()) Fact(out, "模板文件", HtmlEscaped(plan.templateFile));
    }
    // With several templates the segment and material stand in the list above instead, and matting
    // uses neither.
    if (!r.matting && plan.templates.empty()) {
        Fact(out, "替换的素材",
             "主轨道第 " + std::to_string(r.segment) + " 段" + (r.material.empty() ? "" : "：" + HtmlEscaped(r.material)));
        Fact(out, "文本", r.replaceText ? "第一段文字替换成视频文件名" : "不替换");
    }
    Fact(out, "素材文件夹", HtmlEscaped(r.clipsFolder));
    if (r.matting)
        Fact(out, "背景图片文件夹", HtmlEscaped(r.backgroundFolder) + "（" + std::to_string(r.backgrounds.size()) + " 张）");
    Fact(out, "保存文件夹", HtmlEscaped(r.outputFolder));
    Fact(out, "视频",
         "<span class=\"counts\"><span>共 <b id=\"n-all\">" + std::to_string(plan.clips.size()) +
             "</b> 个</span><span>将制作 <b id=\"n-made\">" + std::to_string(made) +
             "</b> 个</span><span>跳过 <b id=\"n-skipped\">" + std::to_string(skipped) +
             "</b> 个（已有成品）</span><span>不能制作 <b id=\"n-refused\">" + std::to_string(refused) +
             "</b> 个</span></span>");
    Fact(out, "成品总时长", Length(total));
    out += "</table>\n";
    if (!reasons.empty()) {
        out += "<div class=\"box problems\">不能制作的原因：<ul>";
        for (const auto& [reason, count] : reasons)
            out += "<li>" + HtmlEscaped(reason) + "：" + std::to_string(count) + " 个</li>";
        out += "</ul></div>\n";
    }
}

// `pictures` is shared by all calls for one page and counts the pictures written so far.
void Clip(std::string& out, const PreviewPlan& plan, const PreviewClip& clip, int& pictures) {
    out += "<section class=\"clip fate-" + std::string(FateClass(clip.fate)) + "\" id=\"c" +
           std::to_string(clip.number) + "\" data-duration-us=\"" + std::to_string(clip.durationUs) +
           "\" data-output-us=\"" + std::to_string(clip.outputUs) + "\">\n<h2><span class=\"no\">" +
           std::to_string(clip.number) + "</span><span class=\"name\">" + HtmlEscaped(clip.name) +
           "</span><span class=\"fate\">" + HtmlEscaped(clip.fate == ClipFate::Made ? "将制作" : clip.status) +
           "</span></h2>\n";
    std::string line;
    if (const PreviewTemplatePlan* own = TemplateOf(plan, clip)) line += "模板：" + HtmlEscaped(own->name) + " · ";
    // Zero means the duration was not measured, so nothing is said instead of showing "0 秒".
    if (clip.durationUs > 0) line += "时长 " + Seconds(clip.durationUs) + " 秒";
    if (clip.fate == ClipFate::Made) {
        line += " · 输出时长 " + Seconds(clip.outputUs) + " 秒";
        if (!plan.request.matting)
            line += " · 文本：" + (clip.text.empty() ? std::string("不替换") : "「" + HtmlEscaped(clip.text) + "」");
        if (clip.usedWhole) line += " · 视频比模板剪掉的部分还短，整段使用";
    }
    if (!clip.background.empty()) line += " · 背景：" + HtmlEscaped(clip.background);
    if (clip.leftoverRenamed)
        line +=
            " · 保存文件夹里的同名文件是模板的旧导出，开始时会改名为“成品" + HtmlEscaped(FileNameOf(clip.path)) + ".mp4”";
    if (!line.empty()) out += "<p class=\"line\">" + line + "</p>\n";
    if (!clip.variation.empty()) out += "<p class=\"line variation\">变化：" + HtmlEscaped(clip.variation) + "</p>\n";
    out += "<p class=\"line\">" + HtmlEscaped(clip.path) + "</p>\n";
    if (clip.fate == ClipFate::Made) {
        // The count rises only for clips with a picture, so skipped or refused ones do not use up
        // the places of the first 30 that start open.
        out += pictures++ < kOpenPictures ? "<details open>" : "<details>";
        out += "<summary>时间线</summary>" + Picture(plan, clip) + "</details>\n";
    }
    out += "</section>\n";
}

// Drawn with the same classes and the same 720-unit width as the clips' pictures, so colours,
// hatch and scale follow them. The positions are written by hand: a longer caption means moving
// what stands to its right.
constexpr std::string_view kLegend =
    R"~(<svg class="tl" viewBox="0 0 720 22" role="img" aria-label="图例">)~"
    R"~(<rect class="bar video" x="4" y="4" width="28" height="14"/><text x="36" y="14.5">视频</text>)~"
    R"~(<rect class="bar audio" x="70" y="4" width="28" height="14"/><text x="102" y="14.5">音频</text>)~"
    R"~(<rect class="bar text" x="136" y="4" width="28" height="14"/><text x="168" y="14.5">文字</text>)~"
    R"~(<rect class="bar other" x="202" y="4" width="28" height="14"/><text x="234" y="14.5">其他</text>)~"
    R"~(<rect class="bar video replaced" x="270" y="4" width="28" height="14"/>)~"
    R"~(<rect class="mark replaced" x="270" y="4" width="28" height="14"/><text x="302" y="14.5">替换的素材</text>)~"
    R"~(<rect class="bar video" x="364" y="4" width="28" height="14"/>)~"
    R"~(<rect class="mark tail longer" x="380" y="14" width="12" height="4"/><text x="396" y="14.5">加长的部分</text>)~"
    R"~(<rect class="bar video" x="458" y="4" width="16" height="14"/>)~"
    R"~(<rect class="mark tail shorter" x="474" y="5" width="12" height="12"/><text x="490" y="14.5">缩短的部分</text>)~"
    R"~(<line class="end" x1="560" x2="560" y1="2" y2="20"/><text x="566" y="14.5">视频结尾</text>)~"
    R"~(</svg>)~"
    "\n";

}  // namespace

std::string PreviewPage(const PreviewPlan& plan, std::chrono::system_clock::time_point made) {
    const std::string madeAt = FormatLocalTime(made, "%Y-%m-%d %H:%M:%S");
    const PreviewRequest& r = plan.request;
    const std::string kind = r.matting ? "抠图换背景" : "单视频替换";
    std::string out = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // With several templates the single name is unused, and the title joins theirs: "A、B".
    std::string names = r.templateName;
    if (!plan.templates.empty()) {
        names.clear();
        for (const PreviewTemplatePlan& t : plan.templates) names += (names.empty() ? "" : "、") + t.name;
    }
    out += "<title>预演 · " + kind + " · " + HtmlEscaped(names) + "</title>\n" + std::string(kStyle);
    // Written once per page, since an id must be unique; the bars' fills refer to these patterns
    // from the other SVGs.
    out += "</head>\n<body>\n" + std::string(kPatterns);
    out += "<h1>预演：" + kind + "</h1>\n<p class=\"made-at\">" + HtmlEscaped(madeAt) +
           " 生成。预演没有打开剪映，也没有改动模板、素材和成品；下面是现在开始批量处理时每个视频会得到的结果。</p>\n";
    // Problems do not shorten the page: the clips' results still follow, as they would be once
    // these are dealt with.
    if (!r.problems.empty()) {
        out += "<div class=\"box problems\" id=\"problems\">现在开始批量处理会被拒绝，请先处理：<ol>";
        for (const std::string& problem : r.problems) out += "<li>" + HtmlEscaped(problem) + "</li>";
        out += "</ol>处理好以后，每个视频的结果如下。</div>\n";
    }
    if (!plan.templateProblem.empty())
        out += "<div class=\"box problems\" id=\"template-problem\">" + HtmlEscaped(plan.templateProblem) + "</div>\n";
    for (const PreviewTemplatePlan& t : plan.templates) {
        if (!t.templateProblem.empty())
            out += "<div class=\"box problems\">模板【" + HtmlEscaped(t.name) + "】：" + HtmlEscaped(t.templateProblem) + "</div>\n";
    }
    Summary(out, plan);
    // Only matting draws pictures by this seed. The text depends on where it came from: one read
    // from the settings will be used again by the batch, while a fresh one has to be written there
    // to get the same pictures.
    if (r.matting) {
        const std::string seed = std::to_string(r.seed);
        out += "<div class=\"box note\" id=\"seed\">背景图片按随机种子 <b>" + seed + "</b> 抽取。";
        out += r.seedFromSettings
                   ? "这个种子来自设置文件 data\\setsoft.ini 的 [批量] 一节，批量处理会抽到与本页相同的背景。"
                   : "要让批量处理抽到与本页相同的背景，请在设置文件 data\\setsoft.ini 的 [批量] "
                     "一节写入一行：<b>抠图背景种子=" +
                         seed + "</b>，保存后再预演或开始批量处理。用完后删掉这一行，以后每次又会随机抽取。";
        out += "</div>\n";
    }
    if (plan.stopped)
        out += "<div class=\"box problems\">预演被停止，下面只有前 " + std::to_string(plan.clips.size()) +
               " 个视频。</div>\n";
    if (!plan.failure.empty())
        out += "<div class=\"box problems\" id=\"failure\">" + HtmlEscaped(plan.failure) + "。之后的视频没有预演。</div>\n";
    if (!plan.summary.empty())
        out += "<details><summary>模板摘要</summary><pre>" + HtmlEscaped(plan.summary) + "</pre></details>\n";
    for (const PreviewTemplatePlan& t : plan.templates) {
        if (!t.summary.empty())
            out += "<details><summary>模板摘要：" + HtmlEscaped(t.name) + "</summary><pre>" + HtmlEscaped(t.summary) +
                   "</pre></details>\n";
    }
    out += std::string(kLegend);
    out += "<main id=\"clips\">\n";
    // Starts at zero for each page and is advanced by Clip().
    int pictures = 0;
    for (const PreviewClip& clip : plan.clips) Clip(out, plan, clip, pictures);
    if (plan.clips.empty()) out += "<p class=\"line\">素材文件夹里没有要处理的视频。</p>\n";
    out += "</main>\n<footer>由 " + std::string(kProgramTitle) + " " + std::string(kVersionText) + " 生成。前 " +
           std::to_string(kOpenPictures) +
           " 个视频的时间线已展开，其余的点「时间线」展开。</footer>\n</body>\n</html>\n";
    return out;
}

std::string WritePreviewPage(const PreviewPlan& plan, std::string_view folder,
                             std::chrono::system_clock::time_point now, std::string* error) {
    // Two dry runs of one second (both pages of the window) each take a name of their own.
    static std::mutex naming;
    // Held from the choice of the name until the file is written. If it were released in between,
    // a second run in the same second could find the same name still free. It covers the threads
    // of this process only.
    const std::lock_guard lock(naming);
    const std::string stem = JoinPath(folder, "预演-" + FormatLocalTime(now, "%Y%m%d-%H%M%S"));
    const std::string path = FreeFileName(stem, ".html");
    std::string why;
    // The same `now` gives the file name and the time printed on the page, so the two agree.
    if (WriteFileAtomically(path, PreviewPage(plan, now), &why)) return path;
    // The caller may pass no `error`; the empty path returned below is then the only sign of
    // failure.
    if (error) *error = FileFailure(path, why);
    return {};
}

}  // namespace plemora
