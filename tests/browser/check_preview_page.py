#!/usr/bin/env python3
"""The dry run's page in a real browser: Debian's chromium loads it headless and its DOM is read back.

A template with video, audio and text tracks, real MP4s made by ffmpeg (shorter and longer than the template's
trim), one broken clip and one whose product exists. The page must hold one row per clip, and every track of
every picture as many bars, at the same places, as the draft `plemora-draft rewrite` writes for that clip
(measured by Debian's ffprobe). With every variation on and a folder of MP3s made by ffmpeg, every row names its
clip's draw, and its picture (the music segment among its bars) and its draw are those `plemora-draft rewrite`
writes for that clip. Then the same for a folder of 2,000 clips, with the page's weight and the time the
browser takes to open it printed.

  check_preview_page.py NATIVE_BUILD_DIR [--screenshot DIR]
"""
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1])
SHOTS = sys.argv[sys.argv.index("--screenshot") + 1] if "--screenshot" in sys.argv else None
CLI = os.path.join(BUILD, "src", "plemora-draft")
MAKE_DRAFT = os.path.join(BUILD, "tools", "make-draft")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("  FAIL  " + message)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True, stdin=subprocess.DEVNULL).stdout


def chromium(work, *args):
    profile = tempfile.mkdtemp(dir=work)
    return subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                           "--user-data-dir=" + profile, *args], check=True, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=300).stdout


class Page(html.parser.HTMLParser):
    """Rows (section.clip) with their fate, name and, per track of the clip's picture, the bars."""

    def __init__(self):
        super().__init__()
        self.rows, self.track, self.in_name, self.open, self.in_variation = [], None, False, 0, False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        classes = (a.get("class") or "").split()
        if tag == "section" and "clip" in classes:
            fate = next(c[5:] for c in classes if c.startswith("fate-"))
            self.rows.append({"fate": fate, "duration": int(a["data-duration-us"]), "tracks": {}, "name": "",
                              "variation": ""})
        elif tag == "g" and "track" in classes and a.get("data-side") == "clip":
            self.track = self.rows[-1]["tracks"].setdefault(int(a["data-track"]), [])
        elif tag == "rect" and "bar" in classes and self.track is not None:
            self.track.append((int(a["data-start"]), int(a["data-end"])))
        elif tag == "details" and "open" in a and self.rows:
            self.open += 1
        elif tag == "span" and "name" in classes:
            self.in_name = True
        elif tag == "p" and "variation" in classes and self.rows:
            self.in_variation = True

    def handle_endtag(self, tag):
        if tag == "g":
            self.track = None
        elif tag == "span":
            self.in_name = False
        elif tag == "p":
            self.in_variation = False

    def handle_data(self, data):
        if self.in_name:
            self.rows[-1]["name"] += data
        if self.in_variation:
            self.rows[-1]["variation"] += data


def read_page(work, page):
    """The rows, and how long the browser took to open the page and hand back its DOM."""
    start = time.monotonic()
    dom = chromium(work, "--dump-dom", "file://" + page)
    took = time.monotonic() - start
    parser = Page()
    parser.feed(dom)
    return parser.rows, parser.open, took


def shot_seconds(work, page):
    """How long the browser takes to open a page and paint its first screen."""
    start = time.monotonic()
    chromium(work, "--window-size=800,1200", "--screenshot=" + os.path.join(work, "shot.png"), "file://" + page)
    return time.monotonic() - start


def ffprobe_us(clip):
    out = run("ffprobe", "-v", "error", "-print_format", "ini", "-show_format", "-show_streams", "-i", clip)
    # As the program reads ffprobe's answer: the seconds' text, to the microsecond.
    seconds = next(l for l in out.splitlines() if l.startswith("duration=")).split("=")[1]
    whole, _, fraction = seconds.partition(".")
    return int(whole) * 1000000 + int((fraction + "000000")[:6])


def rewritten_tracks(work, template, clip, duration, more=(), said=None):
    copy = os.path.join(work, "rewrite")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(template, copy)
    out = run(CLI, "rewrite", copy, "--segment", "1", "--clip", clip, "--duration-us", str(duration), *more)
    if said is not None:
        said.extend(line[len("variation="):] for line in out.splitlines() if line.startswith("variation="))
    with open(os.path.join(copy, "draft_content.json"), encoding="utf-8") as f:
        draft = json.load(f)
    return {t + 1: [(s["target_timerange"]["start"], s["target_timerange"]["start"] + s["target_timerange"]["duration"])
                    for s in track["segments"]] for t, track in enumerate(draft["tracks"])}


def make_clips(folder, seconds_list):
    os.makedirs(folder, exist_ok=True)
    made = []
    for seconds in seconds_list:
        path = os.path.join(folder, "片段 %gs.mp4" % seconds)
        run("ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-f",
            "lavfi", "-i", "sine=sample_rate=44100", "-t", str(seconds), "-c:v", "libx264", "-preset", "ultrafast",
            "-pix_fmt", "yuv420p", "-c:a", "aac", path)
        made.append(path)
    return made


def main():
    work = tempfile.mkdtemp(prefix="plemora-browser-")
    try:
        template = os.path.join(work, "样板")
        run(MAKE_DRAFT, "showcase", template, "D:/素材")
        clips, output = os.path.join(work, "clips"), os.path.join(work, "out")
        os.makedirs(output)
        # The template cut 7 s of its 15 s recording: 3 s is used whole, 10 s shortens it, 24 s lengthens it.
        made = make_clips(clips, [3, 10, 15, 24])
        with open(os.path.join(clips, "坏.mp4"), "wb") as f:
            f.write(b"not a video")
        shutil.copy(made[0], os.path.join(clips, "已做.mp4"))
        open(os.path.join(output, "已做.mp4"), "wb").close()
        before = {name: open(os.path.join(template, name), "rb").read() for name in os.listdir(template)}
        page = os.path.join(output, "page.html")
        run(CLI, "preview", template, clips, "--output", output, "--out", page)
        check({n: open(os.path.join(template, n), "rb").read() for n in os.listdir(template)} == before,
              "the template's files are unchanged")
        rows, _, _ = read_page(work, page)
        print("a page of %d clips: %d rows" % (len(os.listdir(clips)), len(rows)))
        check(len(rows) == len(os.listdir(clips)), "one row per clip")
        by_name = {row["name"]: row for row in rows}
        check(by_name.get("已做.mp4", {}).get("fate") == "skipped", "the clip whose product exists is skipped")
        check(by_name.get("坏.mp4", {}).get("fate") == "unmeasured", "the broken clip is not measured")
        for clip in made:
            row = by_name.get(os.path.basename(clip))
            check(row is not None and row["fate"] == "made", os.path.basename(clip) + " is made")
            if row is None:
                continue
            duration = ffprobe_us(clip)
            check(row["duration"] == duration, "%s: duration %d as ffprobe's %d" % (clip, row["duration"], duration))
            expected = rewritten_tracks(work, template, clip, duration)
            check(set(row["tracks"]) == set(expected), "%s: every track drawn" % clip)
            for track, bars in expected.items():
                shown = row["tracks"].get(track, [])
                check(len(shown) == len(bars), "%s track %d: %d bars for %d segments" % (clip, track, len(shown), len(bars)))
                check(shown == bars, "%s track %d: bars %s, draft %s" % (clip, track, shown, bars))
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            chromium(work, "--window-size=800,2400", "--screenshot=" + os.path.join(SHOTS, "preview.png"),
                     "file://" + page)

        # Every variation on, music from real MP3s: each row's draw, and its picture as the rewrite of that clip.
        music = os.path.join(work, "music")
        os.makedirs(music)
        for name, seconds in (("夏日.mp3", 40), ("晚风.mp3", 25), ("短.mp3", 3)):
            run("ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440", "-t", str(seconds),
                "-c:a", "libmp3lame", "-b:a", "128k", os.path.join(music, name))
        texts = os.path.join(work, "文案.txt")
        with open(texts, "w", encoding="gbk") as f:
            f.write("第一条文案\n第二条文案\n第三条文案\n")
        vary = ["--vary", "2026", "--mirror", "50", "--zoom", "1.00-1.08", "--shift", "0.03", "--volume", "0.8-1.0",
                "--music", music, "--texts", texts]
        varied = os.path.join(output, "varied.html")
        out = run(CLI, "preview", template, clips, "--out", varied, *vary)
        numbers = {}
        for line in out.splitlines():
            if line.startswith("variation."):
                number, _, rest = line[len("variation."):].partition("=")
                numbers[rest.partition("：")[0]] = number
        rows, _, _ = read_page(work, varied)
        made_rows = [row for row in rows if row["fate"] == "made"]
        check({os.path.basename(c) for c in made} <= {row["name"] for row in made_rows},
              "every clip made with variations")
        for row in made_rows:
            check(row["variation"].startswith("变化：") and "音乐 " in row["variation"],
                  "%s names its draw: %r" % (row["name"], row["variation"]))
            clip = os.path.join(clips, row["name"])
            said = []
            expected = rewritten_tracks(work, template, clip, row["duration"],
                                        vary + ["--clip-number", numbers.get(row["name"], "0")], said)
            check(said == [row["variation"][len("变化："):]], "%s: the page's draw %r, the rewrite's %r"
                  % (row["name"], row["variation"], said))
            check(row["tracks"] == expected, "%s: the picture with its music segment, as the rewrite" % row["name"])
        if SHOTS:
            chromium(work, "--window-size=800,1400", "--screenshot=" + os.path.join(SHOTS, "preview-variations.png"),
                     "file://" + varied)

        # 2,000 clips: the page's weight and how long the browser takes to open it.
        many = os.path.join(work, "many")
        os.makedirs(many)
        for i in range(2000):
            os.link(made[i % len(made)], os.path.join(many, "第%04d条 素材.mp4" % i))
        big = os.path.join(output, "big.html")
        start = time.monotonic()
        run(CLI, "preview", template, many, "--out", big)
        dry_run = time.monotonic() - start
        empty = os.path.join(work, "empty.html")
        with open(empty, "w") as f:
            f.write("<!DOCTYPE html><title>x</title>")
        _, _, bare = read_page(work, empty)
        rows, open_pictures, opened = read_page(work, big)
        check(open_pictures == 30, "the first 30 pictures open, the rest folded (%d open)" % open_pictures)
        check(len(rows) == 2000 and all(row["fate"] == "made" for row in rows), "2,000 rows, every clip made")
        check(all(len(row["tracks"]) == 4 for row in rows), "2,000 pictures of four tracks")
        shown, bare_shown = (shot_seconds(work, page_) for page_ in (big, empty))
        print("2,000 clips: the dry run %.2f s; the page %.1f MB; chromium shows its first screen in %.2f s (%.2f s for "
              "an empty page) and hands back its whole DOM in %.2f s (%.2f s)"
              % (dry_run, os.path.getsize(big) / 1e6, shown, bare_shown, opened, bare))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("browser checks: %s" % ("all passed" if not failures else "%d failed" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
