#!/usr/bin/env python3
"""Lays out build/web/: the page, its manifest, icons and service worker, with the compiled game.

    python3 tools/web_assemble.py BUILD-DIR OUT-DIR

The service worker gets the list of the files and a version made of their contents, so a new build
replaces what a browser keeps for offline play. Prints the sizes, raw and compressed (gzip -9).
"""
import gzip
import hashlib
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(HERE, "..", "web")
GAME = ["gapfill.js", "gapfill.wasm", "gapfill.data", "gapfill.worker.js"]
PAGE = ["index.html", "shell.js", "manifest.webmanifest", "icon.svg"]


def main():
    build, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name in GAME:
        shutil.copyfile(os.path.join(build, name), os.path.join(out, name))
    for name in PAGE:
        shutil.copyfile(os.path.join(WEB, name), os.path.join(out, name))
    files = ["./"] + PAGE + GAME
    digest = hashlib.sha256()
    for name in PAGE + GAME:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(f.read())
    with open(os.path.join(WEB, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@GAPFILL_BUILD_VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@GAPFILL_BUILD_FILES@", ", ".join(f"'{n}'" for n in files))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)
    total_raw = total_gz = 0
    for name in ["gapfill.wasm", "gapfill.data"]:
        with open(os.path.join(out, name), "rb") as f:
            raw = f.read()
        gz = len(gzip.compress(raw, 9))
        total_raw += len(raw)
        total_gz += gz
        print(f"web: {name}: {len(raw) / 1e6:.2f} MB, {gz / 1e6:.2f} MB compressed")
    print(f"web: .wasm + data: {total_raw / 1e6:.2f} MB, {total_gz / 1e6:.2f} MB compressed")


if __name__ == "__main__":
    main()
