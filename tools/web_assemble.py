#!/usr/bin/env python3
"""Lays out build/web/: the page, its manifest, icons and service worker, with the compiled game.

    python3 tools/web_assemble.py BUILD-DIR OUT-DIR

The page and the service worker get the build's version (made of the files' contents), and the
service worker the list of the files it keeps, so a new build replaces what a browser keeps for
offline play. Every file a browser fetches is written compressed beside it too (NAME.gz, gzip -9, and
NAME.br, brotli at its best), for a server to send as they are (web/serve.py does). Prints the sizes.
"""
import gzip
import hashlib
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(HERE, "..", "web")
GAME = ["gapfill.js", "gapfill.wasm", "gapfill.data", "gapfill.worker.js"]
PAGE = ["index.html", "data-folder.js", "one-tab.js", "new-build.js", "shell.js", "manifest.webmanifest",
        "icon.svg", "icon-180.png", "icon-192.png", "icon-512.png"]
# Beside the build but not kept by the service worker: the remote configuration a deployment puts in
# its place (an empty one: the game's own defaults) is fetched anew at every start.
SERVED = ["config.json"]
# Already compressed: sent as they are.
PACKED = (".png",)
VERSIONED = ["shell.js", "sw.js"]


def compress(path):
    """Writes PATH.gz and PATH.br; returns their sizes."""
    with open(path, "rb") as f:
        raw = f.read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(raw, 9, mtime=0))
    subprocess.run(["brotli", "--best", "--force", "--keep", "-o", path + ".br", path], check=True)
    return os.path.getsize(path + ".gz"), os.path.getsize(path + ".br")


def main():
    build, out = sys.argv[1], sys.argv[2]
    if not shutil.which("brotli"):
        sys.exit("web: no brotli command: run scripts/install-deps.sh --web")
    os.makedirs(out, exist_ok=True)
    for name in GAME:
        shutil.copyfile(os.path.join(build, name), os.path.join(out, name))
    for name in PAGE + SERVED + ["sw.js"]:
        shutil.copyfile(os.path.join(WEB, name), os.path.join(out, name))
    digest = hashlib.sha256()
    for name in PAGE + GAME + ["sw.js"]:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(f.read())
    version = digest.hexdigest()[:16]
    files = ["./"] + PAGE + GAME
    for name in VERSIONED:
        path = os.path.join(out, name)
        with open(path) as f:
            text = f.read()
        text = text.replace("@GAPFILL_BUILD_VERSION@", version)
        text = text.replace("@GAPFILL_BUILD_FILES@", ", ".join(f"'{n}'" for n in files))
        with open(path, "w") as f:
            f.write(text)
    totals = [0, 0, 0]
    for name in PAGE + GAME + SERVED + ["sw.js"]:
        path = os.path.join(out, name)
        raw = os.path.getsize(path)
        gz, br = (raw, raw) if name.endswith(PACKED) else compress(path)
        totals = [totals[0] + raw, totals[1] + gz, totals[2] + br]
        if name in ("gapfill.wasm", "gapfill.data", "gapfill.js"):
            print(f"web: {name}: {raw / 1e6:.2f} MB, {gz / 1e6:.2f} MB gzip, {br / 1e6:.2f} MB brotli")
    print(f"web: build {version}, every file: {totals[0] / 1e6:.2f} MB, {totals[1] / 1e6:.2f} MB gzip, "
          f"{totals[2] / 1e6:.2f} MB brotli")


if __name__ == "__main__":
    main()
