#!/usr/bin/env bash
# Removes what `make install PREFIX=...` put under PREFIX, and nothing else: the
# saves in the data folder stay (the end says where they are).
#   scripts/uninstall.sh PREFIX             the game, its HTTP client and assets
#   scripts/uninstall.sh --earlier PREFIX   only the assets of an earlier install, which
#                                           went into PREFIX/share/gapfill/assets: with the
#                                           default prefix, inside the data folder
set -euo pipefail

earlier_only=0
if [ "${1:-}" = "--earlier" ]; then earlier_only=1; shift; fi
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 [--earlier] PREFIX" >&2
  exit 2
fi
prefix=$1

removed=0
remove() {  # remove PATH: a file or a folder of ours
  if [ -e "$1" ] || [ -L "$1" ]; then
    rm -rf -- "$1"
    echo "removed $1"
    removed=$((removed + 1))
  fi
}

# An earlier install's assets sit in what is also the data folder: removed only
# when they are ours (the scenes' build list is there), never the folder itself.
earlier="$prefix/share/gapfill/assets"
if [ -f "$earlier/scenes/build.json" ]; then
  remove "$earlier"
fi
[ "$earlier_only" = 1 ] && exit 0

remove "$prefix/bin/gapfill"
remove "$prefix/lib/gapfill"
remove "$prefix/share/games/gapfill"
rmdir "$prefix/share/games" 2>/dev/null || true

if [ "$removed" = 0 ]; then
  echo "nothing of gapfill is installed under $prefix"
fi

# Where the game keeps the saves (engine/core/DataDir.cpp: an absolute
# XDG_DATA_HOME, else HOME).
if [[ "${XDG_DATA_HOME:-}" == /* ]]; then data="$XDG_DATA_HOME/gapfill"; else data="$HOME/.local/share/gapfill"; fi
if [ -d "$data" ]; then
  echo "your saves are kept in $data: remove that folder to forget them too"
fi
