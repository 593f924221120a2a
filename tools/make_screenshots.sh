#!/bin/sh
# Regenerates the screenshots of the README and docs/ from scripted runs of the real game.
# Usage: tools/make_screenshots.sh [GAPFILL] [OUT_DIR]   (needs a display: run under xvfb-run -a)
set -eu
gapfill=${1:-build/release/gapfill}
out=${2:-docs/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME SECONDS LEVEL SCRIPT_TEXT: a fresh data folder starting at LEVEL.
shot() {
  data="$work/$1"
  mkdir -p "$data"
  "$gapfill" prefs --data-dir "$data" set P_PLAYER_DATA \
    "{\"currentLevel\":$3,\"enableSound\":true,\"enableVibrate\":true,\"enableInterAds\":true,\"enableRewardAds\":true,\"enableHandReview\":false}" >/dev/null
  printf '%b' "$4" >"$work/$1.txt"
  "$gapfill" --screenshot "$out/$1.png" --seconds "$2" --seed 7 --network on --window 540x960 \
    --data-dir "$data" \
    --script "$work/$1.txt" >/dev/null 2>&1
  echo "$out/$1.png"
}

# The same runs as tests/app/ScreenshotTest.cpp.
shot loading 0.02 1 'wait 1\n'
shot play 9 1 'waitfor @TutorialHand\nwait 1\ndrag @Block2 -1 -0.5 0.5\n'
shot win 14 1 'waitfor @TutorialHand\nwait 1\ndrag @Block2 -1 -0.5 0.5\nwait 1.5\ndrag @Block1 0 -0.5 0.5\n'
shot interstitial 40 10 'waitfor @FailPanel 40\nwait 1\ntap @TryAgainButton\n'
shot held 10 1 'waitfor @TutorialHand\nwait 1\npress @Block2\nwait 0.3\nmove -1 -0.5\nwait 5\n'
shot hint 10 8 'wait 1\n'
shot timeup 36 10 'wait 1\n'
