#!/usr/bin/env bash
# Draws the web build's PNG icons (web/icon-180.png for iPhones' home screens, web/icon-192.png and
# web/icon-512.png for the manifest) from web/icon.svg with headless chromium. Run it after the
# picture changes; the PNGs are kept in the tree, so a build needs no way of drawing SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
chromium=$(command -v chromium || command -v chromium-browser) || { echo "no chromium on PATH" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(--headless=new --disable-gpu --hide-scrollbars --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$work/profile")
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
for size in 180 192 512; do
  # iPhones round the corners themselves and show transparency as black: their icon is square.
  if [ "$size" = 180 ]; then rx=0; else rx=96; fi
  sed "s/rx=\"96\"/rx=\"$rx\"/" web/icon.svg >"$work/icon.svg"
  cat >"$work/icon.html" <<HTML
<!doctype html><style>html,body{margin:0;background:transparent}img{display:block;width:${size}px;height:${size}px}</style><img src="icon.svg">
HTML
  "$chromium" "${flags[@]}" --default-background-color=00000000 --window-size="$size,$size" \
    --screenshot="$work/icon-$size.png" "file://$work/icon.html" >/dev/null 2>&1
  cp "$work/icon-$size.png" "web/icon-$size.png"
  echo "web/icon-$size.png"
done
