#!/usr/bin/env bash
# A newcomer's first hour, as a script: installs the game into a temporary
# prefix, copies the install elsewhere, hides the source tree, and from
# another working folder runs what the README and docs/COMMANDS.md show (their examples as
# written) and the mistakes a newcomer makes, checking exit codes and words.
# Usage: scripts/test-install.sh   (JOBS=N for the build; run by .ci/run)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/gapfill-install-XXXXXX)
trap 'rm -rf "$work"' EXIT

if ! make -C "$root" --no-print-directory install PREFIX="$work/prefix" JOBS="${JOBS:-6}" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "make install failed"
  exit 1
fi
# The installed game alone: a copy elsewhere, the prefix it was built for gone.
cp -a "$work/prefix" "$work/elsewhere"
rm -rf "$work/prefix"
mkdir -p "$work/cwd" "$work/home"

# The rest runs in a mount namespace where the source tree (and with it the
# build's own assets folder) is an empty folder: the game must find its own.
if [ "$(id -u)" = 0 ]; then ns=(unshare -m); else ns=(unshare -rm); fi
if ! "${ns[@]}" true 2>/dev/null; then
  echo "cannot make a mount namespace (${ns[*]}) to hide the source tree"
  exit 1
fi
exec "${ns[@]}" env -u GAPFILL_ASSETS -u XDG_DATA_HOME HOME="$work/home" PATH="$work/elsewhere/bin:$PATH" \
  bash "$root/scripts/install-checks.sh" "$root" "$work"
