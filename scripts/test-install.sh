#!/usr/bin/env bash
# A newcomer's first hour, as a script: installs the game into a temporary
# prefix on a PATH without apt, copies the install elsewhere, installs it again
# into a home of its own at the default prefix, hides the source tree, and from
# another working folder runs what the README and docs/COMMANDS.md show (their
# examples as written) and the mistakes a newcomer makes, checking exit codes
# and words; then uninstalls, which must leave the saves.
# Usage: scripts/test-install.sh   (JOBS=N for the build; run by .ci/run)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/gapfill-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
jobs=${JOBS:-6}
failed=0
fail() { echo "FAILED $1"; failed=$((failed + 1)); }

# A machine without apt: every program of PATH but apt's and dpkg's. The
# package step says it cannot check them, and the build finds its libraries.
mkdir -p "$work/noapt"
IFS=: read -ra dirs <<<"$PATH"
for d in "${dirs[@]}"; do
  for p in "$d"/*; do
    name=${p##*/}
    case "$name" in apt|apt-*|dpkg|dpkg-*) continue ;; esac
    [ -x "$p" ] && [ ! -e "$work/noapt/$name" ] && ln -s "$p" "$work/noapt/$name"
  done
done
if ! PATH="$work/noapt" make -C "$root" --no-print-directory install PREFIX="$work/prefix" JOBS="$jobs" \
    >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "make install failed without apt on the path"
  exit 1
fi
grep -q "cannot check the packages" "$work/install.log" || fail "no word that the packages could not be checked: $(cat "$work/install.log")"
# The install copied elsewhere, the prefix it was made for gone.
cp -a "$work/prefix" "$work/elsewhere"
rm -rf "$work/prefix"
mkdir -p "$work/cwd" "$work/home"
# And at the default prefix of a home, where the data folder is beside it.
HOME="$work/home" make -C "$root" --no-print-directory install SKIP_DEPS=1 JOBS="$jobs" >"$work/home-install.log" 2>&1 ||
  { cat "$work/home-install.log"; echo "make install into a home failed"; exit 1; }
grep -q "Not checking the packages (SKIP_DEPS=1)" "$work/home-install.log" || fail "SKIP_DEPS=1 was not said"
# A relative prefix is taken from the source folder and said as a whole path,
# which a PATH entry must be.
rel=$(realpath --relative-to="$root" "$work/rel prefix")
out=$(make -C "$root" --no-print-directory install PREFIX="$rel" SKIP_DEPS=1 JOBS="$jobs" 2>&1)
[ -x "$work/rel prefix/bin/gapfill" ] || fail "make install PREFIX=$rel put nothing in $work/rel prefix: $out"
[[ "$out" == *"export PATH=\"/"*"/rel prefix/bin:"* ]] || fail "a relative prefix was not said whole: $out"
out=$(make -C "$root" --no-print-directory uninstall PREFIX="$rel" 2>&1)
[ -e "$work/rel prefix/bin/gapfill" ] && fail "make uninstall PREFIX=$rel left the game: $out"

# The checks run in a mount namespace where the source tree (and with it the
# build's own assets folder) is an empty folder: the game must find its own.
if [ "$(id -u)" = 0 ]; then ns=(unshare -m); else ns=(unshare -rm); fi
if ! "${ns[@]}" true 2>/dev/null; then
  echo "cannot make a mount namespace (${ns[*]}) to hide the source tree"
  exit 1
fi
"${ns[@]}" env -u GAPFILL_ASSETS -u XDG_DATA_HOME HOME="$work/home" PATH="$work/elsewhere/bin:$PATH" \
  bash "$root/scripts/install-checks.sh" "$root" "$work" || failed=$((failed + 1))

# Uninstalling removes the game and leaves the saves, and says where they are.
data="$work/home/.local/share/gapfill"
out=$(env -u XDG_DATA_HOME HOME="$work/home" make -C "$root" --no-print-directory uninstall 2>&1)
[ -e "$work/home/.local/bin/gapfill" ] && fail "uninstall left bin/gapfill"
[ -e "$work/home/.local/share/games/gapfill" ] && fail "uninstall left the assets"
[ -e "$work/home/.local/lib/gapfill" ] && fail "uninstall left the HTTP client"
[ -f "$data/prefs.db" ] || fail "uninstall removed the saves"
[[ "$out" == *"your saves are kept in $data"* ]] || fail "uninstall did not say where the saves are: $out"
again=$(HOME="$work/home" make -C "$root" --no-print-directory uninstall 2>&1)
[[ "$again" == *"nothing of gapfill is installed"* ]] || fail "a second uninstall said: $again"

[ "$failed" = 0 ] && echo "install test: passed" || { echo "install test: $failed failed"; exit 1; }
