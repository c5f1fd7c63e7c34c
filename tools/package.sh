#!/usr/bin/env bash
# Makes a relocatable tarball of the installed game in build/: tetherfight-VERSION-linux-ARCH.tar.gz
# holding the installed tree (bin/, share/) and a launcher, `tetherfight`, at its top. Unpacked
# anywhere, the launcher starts the game from there; the machine needs the runtime packages
# setup.sh names (SDL2, SDL2_ttf, SDL2_mixer, cairo, SQLite, Box2D).
#   tools/package.sh            # builds first (through setup.sh's build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TF_BUILD_DIR:-build}
cmake --build "$build" --target tetherfight tf_metainfo
version=$("$build/tetherfight" --version | awk '{print $2}')
name="tetherfight-$version-linux-$(uname -m)"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/$name" --strip >/dev/null
cat > "$stage/$name/tetherfight" <<'LAUNCHER'
#!/bin/sh
# Starts the game of this folder, wherever it was unpacked; arguments go to the game.
here=$(dirname "$(readlink -f "$0")")
exec "$here/bin/tetherfight" "$@"
LAUNCHER
chmod +x "$stage/$name/tetherfight"
tar -C "$stage" -czf "$build/$name.tar.gz" "$name"
echo "$build/$name.tar.gz"
