#!/usr/bin/env bash
# The checks of scripts/test-install.sh, run inside its mount namespace with
# the installed gapfill on PATH: install-checks.sh SOURCE_TREE WORK_FOLDER.
set -uo pipefail
root=$1 work=$2
# Read before the tree is hidden: the README's table of commands and the
# ```sh examples of docs/COMMANDS.md.
readme=$(cat "$root/README.md")
commands=$(cat "$root/docs/COMMANDS.md")
mount -t tmpfs none "$root" || { echo "cannot hide the source tree $root"; exit 1; }
cd "$work/cwd"
passed=0 failed=0

# check NAME EXPECTED_EXIT TEXT_EXPECTED_IN_OUTPUT -- COMMAND...
check() {
  local name=$1 code=$2 text=$3
  shift 4
  local out status
  out=$("$@" 2>&1)
  status=$?
  if [ "$status" = "$code" ] && [[ "$out" == *"$text"* ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED %s: exit %s (want %s), output lacks "%s":\n%s\n' "$name" "$status" "$code" "$text" "${out:0:2000}"
  fi
}

[ "$(command -v gapfill)" = "$work/elsewhere/bin/gapfill" ] || { echo "gapfill is not the installed copy"; exit 1; }
[ -z "$(ls -A "$root")" ] || { echo "the source tree is still visible"; exit 1; }

data="$work/home/.local/share/gapfill"
# Installed at the default prefix, the game sits beside the data folder, not
# in it: removing the folder (the way to forget everything) leaves the game.
home_game="$work/home/.local/bin/gapfill"
check "the default install saves" 0 "" -- "$home_game" prefs set x 1
check "the saves are in the data folder" 0 "" -- test -f "$data/prefs.db"
rm -rf "$data"
check "a data folder removed leaves the game" 0 "Level3: winnable" -- "$home_game" solve 3
check "and it plays on" 0 "" -- "$home_game" --headless --seconds 3
check "help names the data folder" 0 "$data" -- gapfill --help
check "solve every level" 0 "50 of 50 levels can be won" -- gapfill solve
check "solve one level" 0 "Level3: winnable" -- gapfill solve 3
check "autoplay three levels" 0 "3 attempts, 3 won, 0 lost, 0 skipped" -- gapfill autoplay --levels 1-3
check "a headless run" 0 "" -- gapfill --headless --seconds 5
check "the headless run saved" 0 "" -- test -f "$data/prefs.db"
check "its events can be read" 0 '"service":' -- gapfill events

# The mistakes of a first hour: what went wrong, in words, and where help is.
check "seconds not a number" 2 "--seconds: 'abc' is not a number" -- gapfill --headless --seconds abc
check "seconds out of range" 2 "--seconds: '-1' is out of range: a number above 0" -- gapfill --headless --seconds -1
check "cap out of range" 2 "--cap: '0' is out of range: a whole number from 1 to" -- gapfill solve --cap 0
check "cap points to solve's help" 2 "Run 'gapfill solve --help' for the usage." -- gapfill solve --cap 0
check "no level 0" 2 "solve: there is no level 0: the levels are 1 to 50" -- gapfill solve 0
check "no level 51" 2 "solve: there is no level 51: the levels are 1 to 50" -- gapfill solve 51
check "no level foo" 2 "solve: no level 'foo'" -- gapfill solve foo
check "prefs on a missing folder" 1 "prefs: the data folder $work/nope does not exist" -- gapfill prefs --data-dir "$work/nope" list
check "events on a missing folder" 1 "events: the data folder $work/nope does not exist" -- gapfill events --data-dir "$work/nope"
check "nothing created" 1 "" -- test -e "$work/nope"
check "unknown service" 2 'events: no service "nope"; the services are: engine analytics' -- gapfill events --service nope
check "one attempt" 0 "1 attempt, 1 won" -- gapfill autoplay --levels 4
out=$(gapfill --headless --seconds 1e999 2>&1)
if [ "${#out}" -lt 300 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED short message: $out"; fi

# The examples, each line as written. The README's table gives one a command
# in backticks; those that open a window have no display here.
n=0
while IFS= read -r line; do
  [ -z "$line" ] || [[ "$line" == \#* ]] && continue
  n=$((n + 1))
  check "example: $line" 0 "" -- bash -c "$line"
done < <(
  awk '/^## Commands/{on=1; next} /^## /{on=0} on && /^\| /' <<<"$readme" |
    grep -o '`gapfill [^`]*`' | tr -d '`' | grep -v -- '--screenshot'
  awk '/^```sh$/{on=1; next} /^```/{on=0} on' <<<"$commands"
)
[ "$n" -gt 5 ] || { failed=$((failed + 1)); echo "FAILED: only $n examples found"; }

echo "install checks: $passed passed, $failed failed"
[ "$failed" = 0 ]
