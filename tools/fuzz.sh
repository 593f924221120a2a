#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS (default 60) each, FUZZ_JOBS
# (default 2) at a time, over the seed corpus in tests/fuzz/corpus (and the
# game's own scenes for the scene reader). New inputs libFuzzer finds go to
# build/sanitize/corpus, never into the repository; an input that crashes, leaks,
# runs over FUZZ_TIMEOUT seconds or over FUZZ_RSS_MB of memory is saved under
# build/sanitize/artifacts and fails the run: add it to the seed corpus once the
# fault is mended.
#   tools/fuzz.sh [TARGET...]     (default: every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-2}
timeout=${FUZZ_TIMEOUT:-10}
rss=${FUZZ_RSS_MB:-2048}
build=build/sanitize
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(player_record config_answer cached_config conversion_data scene pattern script ad_network http_answer
           event_file art_cache)
fi

cmake --preset sanitize >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

run_one() {
  local t=$1 seconds=$2 timeout=$3 rss=$4 build=$5
  local work="$build/corpus/$t" art="$build/artifacts/$t/" log="$build/logs/$t.log"
  mkdir -p "$work" "$art" "$(dirname "$log")"
  local seeds=(tests/fuzz/corpus/"$t")
  [ "$t" = scene ] && seeds+=(assets/scenes)
  if "$build/tests/fuzz/fuzz_$t" "$work" "${seeds[@]}" -max_total_time="$seconds" -timeout="$timeout" \
      -rss_limit_mb="$rss" -max_len=131072 -artifact_prefix="$art" -print_final_stats=1 >"$log" 2>&1; then
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    printf '%-16s ok      %12s inputs in %s s, corpus %s files\n' "$t" "$runs" "$seconds" "$(ls "$work" | wc -l)"
  else
    printf '%-16s FAILED  (see %s; the input is in %s)\n' "$t" "$log" "$art"
    grep -m3 -E 'ERROR|SUMMARY|Test unit written' "$log" | sed 's/^/    /'
    return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$timeout" "$rss" "$build"
