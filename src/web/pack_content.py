#!/usr/bin/env python3
"""Copies the content folder for the browser's package, JSON without the whitespace between tokens.

The phone downloads every level on its first visit: the indentation that keeps the files readable
for designers is a tenth of the compressed package. Only whitespace outside strings goes, token for
token, so every number and string reads exactly as written. Designer notes (README.md) stay out.
Usage: pack_content.py SOURCE_CONTENT_DIR DEST_DIR
"""
import os
import re
import shutil
import sys

_TOKENS = re.compile(r'("(?:[^"\\]|\\.)*")|[ \t\r\n]+', re.S)


def squeeze(text):
    return _TOKENS.sub(lambda m: m.group(1) or "", text)


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: pack_content.py SOURCE_CONTENT_DIR DEST_DIR")
    src, dest = argv[1], argv[2]
    if not os.path.isdir(src):
        sys.exit(f"pack_content.py: no content folder {src}")
    if os.path.isdir(dest):
        shutil.rmtree(dest)
    for root, dirs, files in os.walk(src):
        dirs.sort()
        rel = os.path.relpath(root, src)
        out = os.path.normpath(os.path.join(dest, rel))
        os.makedirs(out, exist_ok=True)
        for name in sorted(files):
            if name == "README.md":
                continue
            s, d = os.path.join(root, name), os.path.join(out, name)
            if name.endswith(".json"):
                with open(s, encoding="utf-8", newline="") as f:
                    text = f.read()
                with open(d, "w", encoding="utf-8", newline="") as f:
                    f.write(squeeze(text))
            else:
                shutil.copyfile(s, d)


if __name__ == "__main__":
    main(sys.argv)
