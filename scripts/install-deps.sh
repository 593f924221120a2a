#!/usr/bin/env bash
# Installs the Debian packages gapfill builds and runs with. Safe to run again:
# it installs only what is missing, and says what and why. Works as root or as
# a user with sudo.
#   scripts/install-deps.sh --game   what building and running the game needs (make play, make install)
#   scripts/install-deps.sh          also the tests', benchmarks' and fuzzers' tools (make test)
#   scripts/install-deps.sh --web    also the web build: emscripten, chromium, Tcl (for SQLite's
#                                    amalgamation), openssl (the https test's certificate) and
#                                    brotli (the build's files are shipped compressed beside them),
#                                    a deb-src entry for apt where none is set (so
#                                    Debian's sources of the web build's libraries can be fetched),
#                                    and the browser tests' npm packages under web/test/
#   scripts/install-deps.sh --clickhouse  also ClickHouse's server and client, for the operator's
#                                    test alone (make test; the game never needs them). Where
#                                    they cannot be installed it says so and goes on: that test
#                                    is then skipped
# Where packages cannot be checked or installed (no apt, no sudo) it says so and
# ends well: the build then finds the libraries wherever they are, or names the
# one it misses.
set -euo pipefail
cd "$(dirname "$0")/.."

WEB=0 GAME_ONLY=0 CLICKHOUSE=0
for arg in "$@"; do
  case "$arg" in
    --web) WEB=1 ;;
    --game) GAME_ONLY=1 ;;
    --clickhouse) CLICKHOUSE=1 ;;
    *) echo "usage: $0 [--game | --web | --clickhouse]" >&2; exit 2 ;;
  esac
done

# The game: its compiler and build tools, its libraries' headers, its font.
PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev zlib1g-dev
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev libspdlog-dev libfmt-dev
  libcli11-dev libssl-dev
  fonts-dejavu-core
)
WHAT="the game's build"
if [ "$GAME_ONLY" -eq 0 ]; then
  # The tests, benchmarks, virtual display (and a window manager on it), formatting, clang and its sanitizers.
  PACKAGES+=(
    clang-format libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    xvfb xauth openbox python3 clang libclang-rt-14-dev
  )
  WHAT="the game, its tests and benchmarks"
fi
if [ "$WEB" -eq 1 ]; then
  PACKAGES+=(emscripten chromium tcl dpkg-dev python3 openssl brotli fonttools)
  # A machine may carry its own Node.js with npm; Debian's is installed only where none is.
  command -v npm >/dev/null || PACKAGES+=(nodejs npm)
  WHAT="the game, its tests and the web build"
fi

# Carries on where nothing can be done here: the build says what it lacks.
cannot() {
  echo "install-deps: $1" >&2
  echo "install-deps: going on; the build names any library it cannot find (SKIP_DEPS=1 skips this step)" >&2
  exit 0
}

if ! command -v dpkg-query >/dev/null; then
  cannot "cannot check the packages for $WHAT: no dpkg-query (not a Debian system?). They are: ${PACKAGES[*]}"
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
can_install() { command -v apt-get >/dev/null && { [ -z "$SUDO" ] || command -v sudo >/dev/null; }; }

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
  can_install || cannot "cannot add a deb-src entry to apt's sources: no apt-get, or no sudo"
  echo "adding a deb-src entry to apt's sources ($DEB_SRC_FILE, a copy of $base with Types: deb-src)"
  sed 's/^Types:.*/Types: deb-src/' "$base" | $SUDO tee "$DEB_SRC_FILE" >/dev/null
  apt_get update
  updated=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: Debian packages for $WHAT not installed yet: ${missing[*]}"
  if ! can_install; then
    cannot "cannot install them here (no apt-get, or not root and no sudo): install them, or their libraries, by other means"
  fi
  echo "install-deps: installing them: $SUDO apt-get install --no-install-recommends ${missing[*]}"
  [ "$updated" -eq 1 ] || apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
else
  echo "install-deps: the ${#PACKAGES[@]} Debian packages for $WHAT are installed"
fi

if [ "$WEB" -eq 1 ] && [ ! -d web/test/node_modules/puppeteer-core ]; then
  echo "installing the browser tests' npm packages (web/test)"
  (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
fi

# Apart from the rest: the game and its other tests do not need it, and where it
# cannot be had the one test that does is skipped.
if [ "$CLICKHOUSE" -eq 1 ] && ! command -v clickhouse-server >/dev/null && [ ! -x /usr/sbin/clickhouse-server ]; then
  if ! can_install; then
    echo "install-deps: cannot install clickhouse-server here: the operator's test will be skipped" >&2
  else
    echo "install-deps: the operator's test needs clickhouse-server and clickhouse-client: installing them"
    [ "$updated" -eq 1 ] || [ ${#missing[@]} -gt 0 ] || apt_get update || true
    apt_get install -y --no-install-recommends clickhouse-server clickhouse-client ||
      echo "install-deps: clickhouse-server could not be installed: the operator's test will be skipped" >&2
  fi
fi
