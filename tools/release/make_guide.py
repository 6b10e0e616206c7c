#!/usr/bin/env python3
"""The guide as one self-contained page: its screenshots put inside it, nothing left that refers outside it.

    make_guide.py SOURCE.html SCREENSHOTS_DIR OUTPUT.html
"""
import base64
import re
import sys
from pathlib import Path


def main() -> int:
    source, shots, output = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    page = source.read_text(encoding="utf-8")

    def inline(match: re.Match) -> str:
        picture = shots / match.group(1)
        if not picture.is_file():
            raise SystemExit(f"make_guide: the screenshot {picture} is missing")
        return 'src="data:image/png;base64,' + base64.b64encode(picture.read_bytes()).decode("ascii") + '"'

    page = re.sub(r'src="screenshots/([^"]+)"', inline, page)
    outside = [ref for ref in re.findall(r'(?:src|href)="([^"]*)"', page) if not ref.startswith(("#", "data:"))]
    if outside:
        raise SystemExit("make_guide: the page refers outside itself: " + ", ".join(outside))
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text(page, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
