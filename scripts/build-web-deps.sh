#!/usr/bin/env bash
# Builds the web build's third-party libraries with emscripten from Debian's source packages
# (emscripten's own ports download their sources, which cannot work here).
#
#   scripts/build-web-deps.sh            builds what the cache lacks, then prints the cache folder
#
# The cache is build/web-deps/ in the clone, or $GAPFILL_WEB_CACHE when set (CI keeps it outside the
# clone so a run reuses the last run's libraries). Each library sits in a folder named after its
# Debian source version, the emscripten version and this script's recipe revision, so a new version
# of any of them (or of its recipe below: each has a revision to raise when it changes) builds anew
# beside the old one; a folder counts only once its `.done` stamp is written.
# Needs `scripts/install-deps.sh --web` first (emscripten, tcl, a deb-src entry for apt).
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

JOBS=${JOBS:-6}
CACHE=${GAPFILL_WEB_CACHE:-$PWD/build/web-deps}
mkdir -p "$CACHE"
CACHE=$(cd -P -- "$CACHE" >/dev/null && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
EMVER=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
[ -n "$EMVER" ] || { echo "emcc not found: run scripts/install-deps.sh --web" >&2; exit 1; }
# Every object is built for threads: the game's services run on worker threads.
FLAGS="-O2 -pthread"

log() { echo "web-deps: $*" >&2; }

# The version apt would fetch of a source package (the first one apt-cache lists).
version_of() {
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | head -1
}

# Fetches and unpacks a source package into $CACHE/src; prints the unpacked folder. When the
# version apt picks cannot be fetched (an index can name a version its mirror lacks), the other
# versions apt knows are tried in turn.
fetch() {
  local pkg=$1 dir="$CACHE/src/$pkg"
  mkdir -p "$dir"
  if [ ! -f "$dir/.unpacked" ]; then
    local v ok=0
    for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p'); do
      if (cd "$dir" && apt-get source -qq --download-only "$pkg=$v" >/dev/null 2>&1); then
        ok=1
        echo "$v" >"$dir/.version"
        break
      fi
      log "$pkg $v could not be fetched; trying another version"
    done
    [ "$ok" -eq 1 ] || { log "cannot fetch the sources of $pkg (is there a deb-src entry? run scripts/install-deps.sh --web)"; exit 1; }
    (cd "$dir" && dpkg-source --no-check -x ./*.dsc tree >/dev/null)
    touch "$dir/.unpacked"
  fi
  echo "$dir/tree"
}

# The cache folder of a library: its name, Debian version, emscripten version and recipe revision.
prefix_of() {
  local v
  v=$(version_of "$1" | tr ':+~' '___')
  echo "$CACHE/$1-$v-em$EMVER-r$2"
}

# build NAME FUNCTION REVISION: runs FUNCTION SRC PREFIX unless NAME's cache folder is complete.
build() {
  local pkg=$1 recipe=$2 prefix
  prefix=$(prefix_of "$pkg" "$3")
  if [ -f "$prefix/.done" ]; then
    echo "$prefix"
    return
  fi
  local src start=$SECONDS
  src=$(fetch "$pkg")
  rm -rf "$prefix" && mkdir -p "$prefix/include" "$prefix/lib"
  log "building $pkg into $prefix"
  local rc=0
  set +e
  (set -e; "$recipe" "$src" "$prefix") >"$prefix/build.log" 2>&1
  rc=$?
  set -e
  if [ "$rc" -ne 0 ]; then
    tail -20 "$prefix/build.log" >&2
    log "$pkg failed; see $prefix/build.log"
    exit 1
  fi
  touch "$prefix/.done"
  rm -rf "$CACHE/src/$pkg"  # the built library is what is kept
  log "$pkg built in $((SECONDS - start)) s"
  echo "$prefix"
}

cmake_lib() {  # SRC BUILD-DIR [CMAKE OPTIONS...]
  local src=$1 bdir=$2
  shift 2
  emcmake cmake -S "$src" -B "$bdir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$FLAGS" \
    -DCMAKE_CXX_FLAGS="$FLAGS" "$@"
  cmake --build "$bdir" -j"$JOBS"
}

recipe_zlib() {
  local src=$1 out=$2 files=()
  for f in adler32 crc32 deflate infback inffast inflate inftrees trees zutil compress uncompr \
           gzclose gzlib gzread gzwrite; do
    files+=("$src/$f.c")
  done
  mkdir -p "$out/obj"
  (cd "$out/obj" && emcc $FLAGS -DHAVE_UNISTD_H -c "${files[@]}")
  emar rcs "$out/lib/libz.a" "$out"/obj/*.o
  rm -rf "$out/obj"
  cp "$src/zlib.h" "$src/zconf.h" "$out/include/"
}

# Compiles C files with emcc, $JOBS at a time: each FILE under ROOT to OBJ/<its path, / as _>.o.
#   emcc_each OBJ ROOT FLAG... -- FILE...
emcc_each() {
  local obj=$1 root=$2 flags=()
  shift 2
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  mkdir -p "$obj"
  # xargs puts the file last: the flags are the arguments before it.
  printf '%s\0' "$@" | OBJ=$obj ROOT=$root xargs -0 -n1 -P"$JOBS" bash -c \
    'f=${!#}; rel=${f#"$ROOT"/}; exec emcc "${@:1:$#-1}" -c "$f" -o "$OBJ/${rel//\//_}.o"' _ "${flags[@]}"
}

# SDL2 ships its own configuration for emscripten (include/SDL_config_emscripten.h, which its
# SDL_config.h picks there): its sources are compiled with it, the subsystems' common code and
# the browser's back ends, without a configure step (CMake's runs 330 checks, each a compile and
# a link by emcc: most of the cold build of every web library).
recipe_sdl2() {
  local src=$1 out=$2 files=() d
  shopt -s nullglob
  files+=("$src"/src/*.c)
  for d in atomic audio cpuinfo dynapi events file haptic hidapi joystick libm locale misc power render \
           sensor stdlib thread timer video; do
    files+=("$src/src/$d"/*.c)
  done
  for d in audio/disk audio/dummy audio/emscripten filesystem/emscripten haptic/dummy joystick/emscripten \
           loadso/dlopen locale/emscripten misc/emscripten power/emscripten render/opengles2 render/software \
           sensor/dummy thread/pthread timer/unix video/emscripten video/yuv2rgb; do
    files+=("$src/src/$d"/*.c)
  done
  shopt -u nullglob
  # shellcheck disable=SC2086 # FLAGS are words
  emcc_each "$out/obj" "$src" $FLAGS -I"$src/include" -Wno-warn-absolute-paths -- "${files[@]}"
  emar rcs "$out/lib/libSDL2.a" "$out"/obj/*.o
  rm -rf "$out/obj"
  mkdir -p "$out/include/SDL2"
  cp "$src"/include/*.h "$out/include/SDL2/"
}

recipe_freetype() {
  local src=$1 out=$2
  # Over the zlib above: its own copy would clash with it at the link.
  cmake_lib "$src" "$out/b" -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$ZLIB_PREFIX/include" \
    -DZLIB_LIBRARY="$ZLIB_PREFIX/lib/libz.a" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DBUILD_SHARED_LIBS=OFF
  cp "$out/b/libfreetype.a" "$out/lib/"
  cp -r "$src/include/." "$out/include/"
  rm -rf "$out/b"
}

# SDL2_ttf is one source file; built against the SDL2 and freetype above, without harfbuzz.
recipe_ttf() {
  local src=$1 out=$2
  mkdir -p "$out/obj" "$out/include/SDL2"
  emcc $FLAGS -DTTF_USE_HARFBUZZ=0 -I"$SDL2_PREFIX/include/SDL2" -I"$FREETYPE_PREFIX/include" \
    -c "$src/SDL_ttf.c" -o "$out/obj/SDL_ttf.o"
  emar rcs "$out/lib/libSDL2_ttf.a" "$out/obj/SDL_ttf.o"
  rm -rf "$out/obj"
  cp "$src/SDL_ttf.h" "$out/include/SDL2/"
}

recipe_box2d() {
  local src=$1 out=$2
  cmake_lib "$src" "$out/b" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF
  cp "$out/b/bin/libbox2d.a" "$out/lib/"
  cp -r "$src/include/." "$out/include/"
  rm -rf "$out/b"
}

# SQLite's amalgamation is generated natively (with tclsh), then compiled for the web: thread-safe,
# since the event store is written from the uploader's thread too. Built for size, without what the
# store and the event store never ask of it (JSON functions, shared cache, declared types, progress
# callbacks, the deprecated calls): it runs at the start and at a flush, never in a frame, and its
# code was a ninth of the page's download.
recipe_sqlite() {
  local src=$1 out=$2
  mkdir -p "$out/gen"
  (cd "$out/gen" && "$src/configure" >/dev/null && make -j"$JOBS" sqlite3.c sqlite3.h)
  emcc -Os -pthread -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_OMIT_JSON -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_PROGRESS_CALLBACK \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_MAX_EXPR_DEPTH=0 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_USE_ALLOCA \
    -c "$out/gen/sqlite3.c" -o "$out/gen/sqlite3.o"
  emar rcs "$out/lib/libsqlite3.a" "$out/gen/sqlite3.o"
  cp "$out/gen/sqlite3.h" "$out/include/"
  rm -rf "$out/gen"
}

start=$SECONDS
ZLIB_PREFIX=$(build zlib recipe_zlib 1)
SDL2_PREFIX=$(build libsdl2 recipe_sdl2 2)
FREETYPE_PREFIX=$(build freetype recipe_freetype 2)
TTF_PREFIX=$(build libsdl2-ttf recipe_ttf 1)
BOX2D_PREFIX=$(build box2d recipe_box2d 1)
SQLITE_PREFIX=$(build sqlite3 recipe_sqlite 2)

# The header-only libraries (nlohmann-json, fmt, spdlog, CLI11) come from their Debian packages; only their own folders are shown to
# emcc (never /usr/include, whose C library headers are the host's).
HEADERS="$CACHE/headers"
mkdir -p "$HEADERS"
for h in nlohmann fmt spdlog CLI; do
  [ -d "/usr/include/$h" ] || { log "/usr/include/$h missing: run scripts/install-deps.sh"; exit 1; }
  ln -sfn "/usr/include/$h" "$HEADERS/$h"
done

# One file CMake reads for the web build: where each library is.
cat >"$CACHE/deps.cmake" <<EOF
set(GAPFILL_WEB_ZLIB "$ZLIB_PREFIX")
set(GAPFILL_WEB_SDL2 "$SDL2_PREFIX")
set(GAPFILL_WEB_FREETYPE "$FREETYPE_PREFIX")
set(GAPFILL_WEB_SDL2_TTF "$TTF_PREFIX")
set(GAPFILL_WEB_BOX2D "$BOX2D_PREFIX")
set(GAPFILL_WEB_SQLITE "$SQLITE_PREFIX")
set(GAPFILL_WEB_HEADERS "$HEADERS")
EOF
log "libraries ready in $((SECONDS - start)) s ($CACHE)"
echo "$CACHE"
