#!/usr/bin/env python3
"""The batch's morning page in a real browser: Debian's chromium loads it headless and reads it back.

The page of a night's batch (tools' morning-sample: successes over two templates, a time-out, a restart of the
editor, a length mismatch, a skipped clip; names with Chinese, blanks, '#' and '%'), with real PNG pictures
beside it and elsewhere. A copy of the page beside it carries a script that, once everything has loaded, writes
what the browser made of it into the DOM: every row must be there with its status, every picture loaded at its
own size, every product link lead to its file, the restart's line shown, and the page fetch nothing.

Then the page a real batch ended with (tools' night-sample: the single-video batch against the model editor,
with a success, a time-out, an editor that crashed and was started again, an export of the wrong length): every
row with its status, every failure's own picture loaded, the restart with its picture, both lengths of the
mismatch.

  check_morning_page.py NATIVE_BUILD_DIR [--screenshot DIR]
"""
import html
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.parse
import zlib

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[sys.argv.index("--screenshot") + 1]) if "--screenshot" in sys.argv else None
SAMPLE = os.path.join(BUILD, "tools", "morning-sample")
NIGHT = os.path.join(BUILD, "tools", "night-sample")
failures = []

# Run once everything (the pictures too) has loaded; the result goes into the DOM, which --dump-dom hands back.
PROBE = """<script>
addEventListener("load", () => {
  const text = e => e.textContent.replace(/\\s+/g, " ").trim();
  const found = {
    rows: [...document.querySelectorAll("section.row")].map(s => ({
      number: +s.dataset.number, status: text(s.querySelector(".status")),
      length: s.querySelector(".length") ? text(s.querySelector(".length")) : "",
      pictures: [...s.querySelectorAll("img")].map(i => i.src),
      kind: [...s.classList].find(c => c.startsWith("kind-"))})),
    pictures: [...document.querySelectorAll("img")].map(i => ({
      src: i.getAttribute("src"), url: i.src, complete: i.complete, width: i.naturalWidth, height: i.naturalHeight})),
    products: [...document.querySelectorAll("a.product")].map(a => a.href),
    restarts: [...document.querySelectorAll("li.restart")].map(text),
    restartPictures: [...document.querySelectorAll("a.restart-picture")].map(a => a.href),
    total: [...document.querySelectorAll("#counts tr.total td")].map(text),
    templates: [...document.querySelectorAll("#counts tr.template")].map(r => [...r.cells].map(text)),
    resources: performance.getEntriesByType("resource").map(r => r.name),
  };
  const out = document.createElement("pre");
  out.id = "probe";
  out.textContent = JSON.stringify(found);
  document.body.appendChild(out);
});
</script>
"""


def check(condition, message):
    if not condition:
        failures.append(message)
        print("  FAIL  " + message)


def chromium(work, *args):
    profile = tempfile.mkdtemp(dir=work)
    return subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                           "--user-data-dir=" + profile, *args], check=True, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=300).stdout


def png(path, width, height):
    """A real PNG of stripes, `width` x `height`."""
    rows = b"".join(b"\0" + b"".join(bytes((x * 7 % 256, y * 5 % 256, 160)) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def load(work, page):
    """What chromium made of the page, once all of it loaded; None when the page never finished."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    for outside in ("<script", "<link", "http:", "https:", "url("):
        check(outside not in text, "the page holds no " + outside)
    probe = os.path.join(os.path.dirname(page), "probe.html")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", PROBE + "</body>"))
    dom = chromium(work, "--dump-dom", "file://" + urllib.parse.quote(probe))
    os.remove(probe)
    start = dom.find('<pre id="probe">')
    check(start >= 0, "the browser ran the page to its end")
    if start < 0:
        return None
    return json.loads(html.unescape(dom[start + len('<pre id="probe">'):dom.index("</pre>", start)]))


def path_of(url):
    return urllib.parse.unquote(urllib.parse.urlparse(url).path)


def check_real_night(work):
    output, run = os.path.join(work, "今晚 #2"), os.path.join(work, "run 50%")
    os.makedirs(output)
    os.makedirs(run)
    said = subprocess.run([NIGHT, output, run], check=True, capture_output=True, text=True).stdout
    lines = [l.split("=", 1) for l in said.splitlines()]
    page = next(v for k, v in lines if k == "page")
    rows = [(int(v.split(" ", 1)[0]), v.split(" ", 1)[1]) for k, v in lines if k == "row"]
    pictures = [v for k, v in lines if k == "picture"]
    restarts = [v for k, v in lines if k == "restart"]
    statuses = [status for _, status in rows]
    check(statuses.count("成功") == 3 and "导出超时" in statuses and
          any(s.startswith("成品时长不符（预期 ") for s in statuses) and len(restarts) == 1,
          "the night had its successes, a time-out, a mismatch and a restart: %s %s" % (statuses, restarts))
    found = load(work, page)
    if found is None:
        return
    print("real night: %d rows, %d pictures, %d restarts" %
          (len(found["rows"]), len(found["pictures"]), len(found["restarts"])))
    check([(r["number"], r["status"]) for r in found["rows"]] == rows,
          "every row of the night with its status: %s, the batch %s" % (found["rows"], rows))
    for shot in found["pictures"]:
        check(path_of(shot["url"]) in pictures, "the picture %s is one the batch saved" % shot["url"])
        check(shot["complete"] and shot["width"] > 0 and shot["height"] > 0, "the picture %s loaded" % shot["url"])
    for row in found["rows"]:
        failed = row["status"] != "成功"
        mine = [path_of(u) for u in row["pictures"]]
        check(len(mine) == (1 if failed else 0), "row %d shows its own picture only when failed: %s" %
              (row["number"], mine))
        check(all(os.path.basename(p).startswith("第%d个-" % row["number"]) for p in mine),
              "row %d's picture is its own: %s" % (row["number"], mine))
        if row["status"] == "成功":
            check(" 秒 / 预期 " in row["length"], "a success shows its product's length against the expected: %s" %
                  row["length"])
        if row["status"].startswith("成品时长不符"):
            check("5.00" in row["length"] and "预期" in row["length"],
                  "the mismatch shows both lengths: %s" % row["length"])
    check(len(found["restarts"]) == 1 and restarts and restarts[0] in found["restarts"][0],
          "the restart as the log has it: %s" % found["restarts"])
    check([os.path.basename(path_of(u)) for u in found["restartPictures"]] == ["重新启动剪映-第1次.png"] and
          all(path_of(u) in pictures for u in found["restartPictures"]),
          "the restart's picture: %s" % found["restartPictures"])
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        chromium(work, "--window-size=900,2600", "--screenshot=" + os.path.join(SHOTS, "morning-page-night.png"),
                 "file://" + urllib.parse.quote(page))


def main():
    work = tempfile.mkdtemp(prefix="plemora-morning-", dir=BUILD)
    try:
        output, elsewhere = os.path.join(work, "成品 #1"), os.path.join(work, "别处 100%")
        os.makedirs(output)
        os.makedirs(elsewhere)
        said = subprocess.run([SAMPLE, output, elsewhere], check=True, capture_output=True, text=True).stdout
        lines = [l.split("=", 1) for l in said.splitlines()]
        page = next(v for k, v in lines if k == "page")
        rows = [(int(v.split(" ", 1)[0]), v.split(" ", 1)[1]) for k, v in lines if k == "row"]
        products = [v for k, v in lines if k == "product"]
        pictures = [v for k, v in lines if k == "picture"]
        restarts = [v for k, v in lines if k == "restart"]
        check(os.path.dirname(page) == output and os.path.basename(page).startswith("批量报告-") and
              page.endswith(".html"), "the page is the report's, beside it: " + page)
        sizes = {}
        for i, picture in enumerate(pictures):
            sizes[picture] = (320 + 16 * i, 180 + 8 * i)
            png(picture, *sizes[picture])
        for product in products:
            open(product, "wb").close()
        check(any(p.startswith(output + os.sep) for p in pictures) and
              any(p.startswith(elsewhere + os.sep) for p in pictures),
              "a picture under the page's folder and one elsewhere")

        found = load(work, page)
        if found is None:
            return 1

        shown = [(r["number"], r["status"]) for r in found["rows"]]
        print("%d rows, %d pictures, %d restarts" % (len(shown), len(found["pictures"]), len(found["restarts"])))
        check(shown == rows, "every row with its status: %s, the batch %s" % (shown, rows))
        kinds = {r["number"]: r["kind"] for r in found["rows"]}
        check([kinds[n] for n, _ in rows] == ["kind-done", "kind-done", "kind-failed", "kind-done", "kind-failed",
                                              "kind-skipped", "kind-done"], "each row of its kind: %s" % kinds)
        check(len(found["pictures"]) == len(pictures), "a picture for every failure that has one")
        for shot in found["pictures"]:
            target = urllib.parse.unquote(urllib.parse.urlparse(shot["url"]).path)
            check(target in sizes, "the picture %s is one of the batch's: %s" % (shot["src"], target))
            check(shot["complete"] and shot["width"] > 0, "the picture %s loaded" % shot["src"])
            check((shot["width"], shot["height"]) == sizes.get(target), "the picture %s at its size" % shot["src"])
            inside = target.startswith(output + os.sep)
            check(inside != shot["src"].startswith("file:"),
                  "%s: relative under the page's folder, absolute elsewhere" % shot["src"])
        check(sorted(urllib.parse.unquote(urllib.parse.urlparse(h).path) for h in found["products"]) == sorted(products),
              "every product linked to its file: %s" % found["products"])
        check(found["restarts"] == restarts, "the restart's line: %s" % found["restarts"])
        check(found["total"][:5] == ["合计", "4", "2", "1", "7"], "the total: %s" % found["total"])
        check(sum(int(t[1]) for t in found["templates"]) == 4 and len(found["templates"]) == 2,
              "two templates, their successes adding up: %s" % found["templates"])
        fetched = [r for r in found["resources"] if not r.startswith("file:")]
        check(not fetched, "nothing fetched but the pictures: %s" % fetched)

        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            chromium(work, "--window-size=900,2000", "--screenshot=" + os.path.join(SHOTS, "morning-page.png"),
                     "file://" + urllib.parse.quote(page))
        check_real_night(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("browser checks: %s" % ("all passed" if not failures else "%d failed" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
