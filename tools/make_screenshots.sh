#!/bin/sh
# Regenerates the screenshots of the README and docs/ from scripted runs of the real game,
# and the page's picture in a phone's viewport from the web build when there is one (make web).
# Usage: tools/make_screenshots.sh [GAPFILL] [OUT_DIR]   (needs a display: run under xvfb-run -a)
set -eu
gapfill=${1:-build/release/gapfill}
out=${2:-docs/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME LEVEL SCRIPT_TEXT: a fresh data folder starting at LEVEL. The script
# waits for the scene the shot names (by the objects that show it, not by the
# clock, so a quicker start or a longer walk-in does not move it) and the
# picture is taken there; the run then goes on to its end.
shot() {
  data="$work/$1"
  mkdir -p "$data"
  "$gapfill" prefs --data-dir "$data" set P_PLAYER_DATA \
    "{\"currentLevel\":$2,\"enableSound\":true,\"enableVibrate\":true,\"enableInterAds\":true,\"enableRewardAds\":true,\"enableHandReview\":false}" >/dev/null
  printf '%bscreenshot %s\n' "$3" "$out/$1.png" >"$work/$1.txt"
  rm -f "$out/$1.png"
  "$gapfill" --screenshot "$work/$1-end.png" --seconds 60 --seed 7 --network on --window 540x960 \
    --data-dir "$data" --script "$work/$1.txt" >"$work/$1.log" 2>&1 || :
  test -f "$out/$1.png" || { echo "make_screenshots: $1: no picture:" >&2; cat "$work/$1.log" >&2; exit 1; }
  echo "$out/$1.png"
}

# The loading screen as it begins (it stands a fraction of a second); level 1
# as the first block is dropped, the tutorial's hand on the other at rest; its win popup once it has faded in; the interstitial after "Try
# again" on level 10 once its close button shows; a block held over the gap;
# level 8's one-time hint card; level 10's time-out popup.
shot loading 1 'wait 0.02\n'
shot play 1 'waitfor @TutorialHand\nwait 1\ndrag @Block2 -1 -0.5 0.5\nwait 0.4\n'
shot win 1 'waitfor @TutorialHand\nwait 1\ndrag @Block2 -1 -0.5 0.5\nwait 1.5\ndrag @Block1 0 -0.5 0.5\nwaitfor @NextButton 20\nwait 1\n'
shot interstitial 10 'waitfor @FailPanel 40\nwait 1\ntap @TryAgainButton\nwait 6\n'
shot held 1 'waitfor @TutorialHand\nwait 1\npress @Block2\nwait 0.3\nmove -1 -0.5\nwait 1\n'
shot hint 8 'waitfor @MechanicHintCard 20\nwait 1\n'
shot timeup 10 'waitfor @FailPanel 40\nwait 1\n'

# Level 1 in a phone's browser (390x844), from the web build in headless chromium.
if [ -f build/web/index.html ]; then
  node web/test/screenshot.mjs "$out/web-phone.png" && echo "$out/web-phone.png"
else
  echo "make_screenshots: no web build: $out/web-phone.png not made (make web, then run this again)" >&2
fi
