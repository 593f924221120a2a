#!/usr/bin/env bash
# Each test program run whole, in one process, its tests in a shuffled order:
# a test that leans on what an earlier one left behind (a setting, a hint, a
# global) fails here though it passes alone under ctest, where every test has
# a process of its own. SHUFFLE_SEED picks the order (default: a new one each
# run, printed, so a failure can be replayed).
#   tools/test_shuffled.sh BUILD_DIR
set -uo pipefail
build=${1:-build/release}
seed=${SHUFFLE_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}
jobs=${JOBS:-2}
# A sanitizer build leaves the libraries' own leaks aside, as ctest does.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/lsan.supp}
echo "test programs shuffled, seed $seed (SHUFFLE_SEED=$seed replays it)"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
printf '%s\n' "$build"/tests/test_* | grep -v '\.cmake$' |
  xargs -P "$jobs" -I{} sh -c '"$1" --gtest_shuffle --gtest_random_seed="$2" >"$3/$(basename "$1").log" 2>&1 || echo "$1" >>"$3/failed"' _ {} "$seed" "$logs"
if [ -s "$logs/failed" ]; then
  while read -r prog; do
    echo "== $prog failed (seed $seed):"
    grep -E '^\[  FAILED  \]|Failure|error' "$logs/$(basename "$prog").log" | head -n 40
  done <"$logs/failed"
  exit 1
fi
echo "every test program passed shuffled"
