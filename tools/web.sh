#!/usr/bin/env bash
# The game in a web page, built with Debian's emscripten (apt-get install emscripten binaryen).
#   tools/web.sh deps    # builds the libraries once for wasm32 into ~/.cache/tetherfight/web (TF_WEB_CACHE overrides)
#                        # from Debian's bookworm source packages; a library is built again only when its version changes
#   tools/web.sh build   # builds the game (CMake preset "web", folder build-web)
#   tools/web.sh test    # a headless battle under node against the native one; the page in headless Chromium
#   tools/web.sh serve   # serves the page on localhost and prints its address (TF_WEB_PORT, default 8027)
#   tools/web.sh ready   # succeeds when emscripten and the built libraries are there
# TF_WEB_JOBS sets the parallel jobs (default 6).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${TF_WEB_CACHE:-$HOME/.cache/tetherfight/web}
prefix=$cache/prefix
jobs=${TF_WEB_JOBS:-6}
# Debian's emscripten runs its JavaScript tools with the system's node, whose modules live in /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig

die() {
  echo "web.sh: $*" >&2
  exit 1
}

need_emscripten() {
  command -v emcc >/dev/null || die "emcc not found: install Debian's emscripten and binaryen (apt-get install emscripten binaryen)"
}

# The libraries and the Debian source packages they come from.
libraries=(zlib libpng freetype pixman cairo sqlite box2d fmt sdl2 sdl2_ttf sdl2_mixer headers)
declare -A source_of=([zlib]=zlib [libpng]=libpng1.6 [freetype]=freetype [pixman]=pixman [cairo]=cairo
  [sqlite]=sqlite3 [box2d]=box2d [fmt]=fmtlib [sdl2]=libsdl2 [sdl2_ttf]=libsdl2-ttf [sdl2_mixer]=libsdl2-mixer)

apt_options=()
apt_scratch() {
  local scratch=$cache/apt
  mkdir -p "$scratch/lists/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
    >"$scratch/sources.list"
  apt_options=(-o "Dir::Etc::SourceList=$scratch/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$scratch/lists")
  if [[ ! -e $scratch/updated ]]; then
    apt-get "${apt_options[@]}" update >"$scratch/update.log" 2>&1 || die "apt-get update of the source list failed (see $scratch/update.log)"
    touch "$scratch/updated"
  fi
}

version_of() {
  apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

# Unpacks the upstream tarball of a source package into $cache/src/<lib>-<version> (Debian's own patches are
# not needed for these builds) and prints that folder.
unpack() {
  local lib=$1 package=${source_of[$1]} version=$2
  local dl=$cache/downloads/$package
  mkdir -p "$dl"
  if ! ls "$dl"/*.orig.tar.* >/dev/null 2>&1; then
    (cd "$dl" && apt-get "${apt_options[@]}" source --download-only "$package=$version" >download.log 2>&1) || true
    ls "$dl"/*.orig.tar.* >/dev/null 2>&1 || die "could not download the source of $package $version (see $dl/download.log)"
  fi
  local tarball
  tarball=$(ls "$dl"/*.orig.tar.* | grep -v -E -- '-(ft2demos|ft2docs|www)\.tar|\.asc$' | head -1)
  local src=$cache/src/$lib-$version
  rm -rf "$src"
  mkdir -p "$src"
  tar -C "$src" --strip-components=1 -xf "$tarball"
  echo "$src"
}

cmake_lib() {
  local src=$1
  shift
  emcmake cmake -S "$src" -B "$src/build-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$src/build-wasm" --parallel "$jobs"
  cmake --install "$src/build-wasm"
}

# Configures with autotools; only the library's own folder is built when $only names it (its tests would link
# with threads), the pkg-config file with it.
configure_lib() {
  local src=$1
  shift
  (cd "$src" && CFLAGS="-O2 -I$prefix/include" LDFLAGS="-L$prefix/lib" emconfigure ./configure --prefix="$prefix" \
    --host=wasm32-unknown-emscripten --disable-shared --enable-static "$@")
  if [[ -n ${only:-} ]]; then
    (cd "$src" && emmake make -C "$only" -j"$jobs" && emmake make -C "$only" install &&
      { ! grep -q '^install-pkgconfigDATA:' Makefile || emmake make install-pkgconfigDATA; })
  else
    (cd "$src" && emmake make -j"$jobs" && emmake make install)
  fi
}

build_zlib() {
  (cd "$1" && CFLAGS=-O2 emconfigure ./configure --prefix="$prefix" --static && emmake make -j"$jobs" libz.a &&
    emmake make install)
}
build_libpng() { configure_lib "$1" CPPFLAGS="-I$prefix/include"; }
build_freetype() {
  cmake_lib "$1" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON \
    -DFT_REQUIRE_PNG=ON
}
build_pixman() {
  only=pixman configure_lib "$1" --disable-gtk --disable-libpng --disable-openmp --disable-arm-simd --disable-arm-neon \
    --disable-mmx --disable-sse2 --disable-ssse3 --disable-vmx --disable-timers
}
build_cairo() {
  # The release's config.sub predates wasm32; pixman's newer one knows it.
  tar -xOzf "$cache"/downloads/pixman/pixman_*.orig.tar.gz --wildcards '*/config.sub' >"$1/build/config.sub"
  only=src ax_cv_c_float_words_bigendian=no configure_lib "$1" --enable-png --enable-ft --disable-fc --disable-xlib \
    --disable-xcb --disable-gobject --disable-glesv2 --disable-gl --disable-egl --disable-script \
    --disable-interpreter --disable-trace --disable-symbol-lookup --disable-ps --disable-pdf --disable-svg \
    --disable-full-testing --without-x
}
build_sqlite() {
  local src=$1
  (cd "$src" && mkdir -p native && cd native && ../configure >/dev/null && make sqlite3.c >/dev/null)
  mkdir -p "$prefix/include" "$prefix/lib"
  # No threads and no shared memory in the page: the database keeps its journal beside it (no WAL).
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -c "$src/native/sqlite3.c" \
    -o "$src/native/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$src/native/sqlite3.o"
  cp "$src/native/sqlite3.h" "$src/native/sqlite3ext.h" "$prefix/include/"
}
build_box2d() { cmake_lib "$1" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF; }
build_fmt() { cmake_lib "$1" -DFMT_TEST=OFF -DFMT_DOC=OFF; }
build_sdl2() {
  cmake_lib "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}
build_sdl2_ttf() {
  cmake_lib "$1" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_FREETYPE=ON \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}
build_sdl2_mixer() {
  cmake_lib "$1" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}
# The header-only libraries come from the system's packages (nlohmann-json3-dev, libcli11-dev).
build_headers() {
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"
}

deps() {
  need_emscripten
  mkdir -p "$cache/stamps" "$cache/logs" "$prefix"
  apt_scratch
  local lib
  for lib in "${libraries[@]}"; do
    local version stamp=$cache/stamps/$lib
    if [[ $lib == headers ]]; then
      version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)-$(dpkg-query -W -f='${Version}' libcli11-dev)
    else
      version=$(version_of "${source_of[$lib]}")
      [[ -n $version ]] || die "no source package ${source_of[$lib]} in bookworm"
    fi
    if [[ -e $stamp && $(cat "$stamp") == "$version" ]]; then
      echo "== $lib $version: built already"
      continue
    fi
    echo "== $lib $version"
    local src=""
    [[ $lib == headers ]] || src=$(unpack "$lib" "$version")
    if ! "build_$lib" "$src" >"$cache/logs/$lib.log" 2>&1; then
      tail -30 "$cache/logs/$lib.log" >&2
      die "building $lib failed (the whole log: $cache/logs/$lib.log)"
    fi
    echo "$version" >"$stamp"
    [[ -z $src ]] || rm -rf "$src"
  done
  echo "libraries ready in $prefix"
}

need_deps() {
  local lib
  for lib in "${libraries[@]}"; do
    [[ -e $cache/stamps/$lib ]] || die "the libraries are not built in $cache (tools/web.sh deps builds them)"
  done
}

build() {
  need_emscripten
  need_deps
  cmake --preset web -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build build-web --parallel "$jobs"
  echo "the page: build-web/tetherfight.html (tools/web.sh serve)"
}

# The headless battle of the golden run (the five-fighter arena, seed 12) played natively and under node: the
# dumps agree byte for byte up to $same_until frames; past that the last digits of the maths of the two C
# libraries part them.
same_until=177
node_run() { node --no-experimental-fetch --stack-size=8192 build-web/tetherfight-node.js "$@"; }

test_node() {
  local native=${TF_BUILD_DIR:-build}/tetherfight
  [[ -x $native ]] || die "no native build at $native (./setup.sh or cmake --build build)"
  [[ -e build-web/tetherfight-node.js ]] || die "no web build (tools/web.sh build)"
  local out
  out=$(mktemp -d)
  local frames
  for frames in 1 60 $same_until; do
    "$native" --headless --scene 1multiplayer5 --frames "$frames" --seed 12 --dump "$out/native-$frames.json" \
      >"$out/native.log" 2>&1 || { cat "$out/native.log"; die "the native run of $frames frames failed"; }
    node_run --headless --scene 1multiplayer5 --frames "$frames" --seed 12 --dump "$out/web-$frames.json" \
      >"$out/web.log" 2>&1 || { cat "$out/web.log"; die "the run under node of $frames frames failed"; }
    if ! cmp -s "$out/native-$frames.json" "$out/web-$frames.json"; then
      diff <(tr ',' '\n' <"$out/native-$frames.json") <(tr ',' '\n' <"$out/web-$frames.json") | head -20
      die "after $frames frames the dump under node differs from the native one (both in $out)"
    fi
    echo "== $frames frames: the dumps under node and native agree"
  done
  rm -rf "$out"
}

# The page in headless Chromium (Debian's chromium): the first minutes from the game's input script, a reload
# that finds the profile kept, screenshots at 1280×720 and 390×844 (into build-web/shots), the figures.
test_page() {
  command -v "${TF_CHROMIUM:-chromium}" >/dev/null || die "no chromium to test the page in (apt-get install chromium)"
  [[ -e build-web/tetherfight.html ]] || die "no web build (tools/web.sh build)"
  node --experimental-websocket --no-warnings tools/web/chromium-test.mjs build-web tests/scripts build-web/shots
}

run_tests() {
  test_node
  test_page
}

serve() {
  [[ -e build-web/tetherfight.html ]] || die "no web build (tools/web.sh build)"
  local port=${TF_WEB_PORT:-8027}
  echo "the game: http://127.0.0.1:$port/tetherfight.html"
  exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
}

# Whether the web build can be made here without building the libraries first.
ready() {
  command -v emcc >/dev/null || return 1
  local lib
  for lib in "${libraries[@]}"; do
    [[ -e $cache/stamps/$lib ]] || return 1
  done
}

case ${1:-} in
deps) deps ;;
ready) ready ;;
build) build ;;
test) run_tests ;;
serve) serve ;;
*) die "usage: tools/web.sh deps|build|test|serve|ready" ;;
esac
