#!/usr/bin/env bash
# Soak: the kill test over SOAK_KILLS trials (default 1000) on the release
# build, then the random policy over SOAK_SEEDS seeds (default 300), each a
# whole run of levels 1-50, under the sanitizer build (AddressSanitizer with
# LeakSanitizer, UndefinedBehaviorSanitizer), SOAK_JOBS (default 2) at a
# time. Prints attempts, crashes, leaks and stuck levels; exits 1 on any.
#   SOAK_FIRST_SEED (default 1) moves the window of seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${SOAK_KILLS:-1000}
seeds=${SOAK_SEEDS:-300}
first=${SOAK_FIRST_SEED:-1}
jobs=${SOAK_JOBS:-2}
status=0

if [ "$kills" -gt 0 ]; then
  python3 tools/kill_test.py build/release/gapfill --trials "$kills" || status=1
fi

if [ "$seeds" -gt 0 ]; then
  logs=$(mktemp -d)
  trap 'rm -rf "$logs"' EXIT
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
  start=$(date +%s)
  seq "$first" $((first + seeds - 1)) | xargs -P "$jobs" -I{} sh -c \
    'build/sanitize/gapfill autoplay --policy random --seed {} >"$0/{}.out" 2>"$0/{}.err"; echo $? >"$0/{}.rc"' "$logs"
  attempts=0 crashes=0 leaks=0 stuck=0 failed=0
  for rc in "$logs"/*.rc; do
    s=$(basename "$rc" .rc)
    code=$(cat "$rc")
    out="$logs/$s.out" err="$logs/$s.err"
    n=$(grep -o '[0-9]* attempts' "$out" | grep -o '^[0-9]*' || echo 0)
    attempts=$((attempts + n))
    if grep -q 'LeakSanitizer' "$err"; then
      leaks=$((leaks + 1)); echo "seed $s: leak"; grep -m2 'SUMMARY' "$err" | sed 's/^/    /'
    elif grep -q -E 'ERROR: AddressSanitizer|runtime error:' "$err" || [ "$code" -ge 128 ]; then
      crashes=$((crashes + 1)); echo "seed $s: crash (exit $code)"
      grep -m3 -E 'ERROR|runtime error|SUMMARY' "$err" | sed 's/^/    /'
    elif grep -q 'stuck at level' "$err"; then
      stuck=$((stuck + 1)); echo "seed $s: $(grep -m1 'stuck at level' "$err")"
    elif [ "$code" -ne 0 ]; then
      failed=$((failed + 1)); echo "seed $s: exit $code"; tail -3 "$err" | sed 's/^/    /'
    fi
  done
  echo "random policy under the sanitizers: seeds $first-$((first + seeds - 1)), $attempts attempts," \
       "$crashes crashes, $leaks leaks, $stuck stuck levels, $failed other failures," \
       "$(( $(date +%s) - start )) s"
  [ $((crashes + leaks + stuck + failed)) -eq 0 ] || status=1
fi
exit $status
