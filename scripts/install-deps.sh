#!/usr/bin/env bash
# Installs the Debian packages gapfill builds and runs with. Safe to run again:
# it installs only what is missing. Works as root or as a user with sudo.
#   scripts/install-deps.sh          the native build
#   scripts/install-deps.sh --web    also the web build: emscripten, chromium, Tcl (for SQLite's
#                                    amalgamation), openssl (the https test's certificate) and
#                                    brotli (the build's files are shipped compressed beside them),
#                                    a deb-src entry for apt where none is set (so
#                                    Debian's sources of the web build's libraries can be fetched),
#                                    and the browser tests' npm packages under web/test/
set -euo pipefail
cd "$(dirname "$0")/.."

WEB=0
for arg in "$@"; do
  case "$arg" in
    --web) WEB=1 ;;
    *) echo "usage: $0 [--web]" >&2; exit 2 ;;
  esac
done

PACKAGES=(
  build-essential cmake pkg-config clang-format
  libsdl2-dev libsdl2-ttf-dev zlib1g-dev
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev libspdlog-dev libfmt-dev
  libcli11-dev libcpp-httplib-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth python3
  clang libclang-rt-14-dev
)
if [ "$WEB" -eq 1 ]; then
  PACKAGES+=(emscripten chromium tcl dpkg-dev python3 openssl brotli)
  # A machine may carry its own Node.js with npm; Debian's is installed only where none is.
  command -v npm >/dev/null || PACKAGES+=(nodejs npm)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# apt-get, waiting while another apt or dpkg holds one of its locks (an update or install running
# beside this one, the system's own upgrades): apt-get itself gives up at once with exit 100.
# Any other failure, or a lock held past APT_LOCK_WAIT seconds (default 900), stops the script.
APT_LOCK_WAIT=${APT_LOCK_WAIT:-900}
apt_get() {
  local err rc start=$SECONDS said=0
  err=$(mktemp)
  while :; do
    rc=0
    $SUDO apt-get "$@" 2>"$err" || rc=$?
    if [ "$rc" -ne 100 ] || ! grep -q 'Could not get lock' "$err" || [ $((SECONDS - start)) -ge "$APT_LOCK_WAIT" ]; then
      cat "$err" >&2
      rm -f "$err"
      return "$rc"
    fi
    [ "$said" -eq 1 ] || echo "another apt or dpkg is at work ($(grep -o 'held by process [0-9]* ([^)]*)' "$err" | head -1)); waiting for it"
    said=1
    sleep 3
  done
}

# apt-get source needs a deb-src line; Debian's images ship binary entries only.
DEB_SRC_FILE=/etc/apt/sources.list.d/gapfill-deb-src.sources
updated=0
if [ "$WEB" -eq 1 ] && ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  base=/etc/apt/sources.list.d/debian.sources
  if [ ! -f "$base" ]; then
    echo "no deb-src entry in apt's sources and no $base to copy one from: add a deb-src entry by hand" >&2
    exit 1
  fi
  echo "adding a deb-src entry to apt's sources ($DEB_SRC_FILE, a copy of $base with Types: deb-src)"
  sed 's/^Types:.*/Types: deb-src/' "$base" | $SUDO tee "$DEB_SRC_FILE" >/dev/null
  apt_get update -qq
  updated=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  [ "$updated" -eq 1 ] || apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$WEB" -eq 1 ] && [ ! -d web/test/node_modules/puppeteer-core ]; then
  echo "installing the browser tests' npm packages (web/test)"
  (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
fi
