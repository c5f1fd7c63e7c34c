#!/usr/bin/env bash
# Plays the same battles with this checkout and with another revision (default: main) and
# compares what they leave byte for byte: the final dump of two seeded headless battles (the
# five-fighter arena with the hero going for the weakest bot, the one-against-one arena with
# the hero waiting) and a 320-battle balance report (20 battles per ladder step, fixed seed,
# the same threads). Exit status 0 when everything is the same, 1 when anything differs (the
# lines below say what), 2 on a usage or build error.
#
#   tools/compare-battles.sh [BASE_REV]
#
# The revision is built in a scratch worktree under build/compare/ (Release, with ccache when
# there is one), this checkout as it is (uncommitted changes too) in build/compare/here.
# TF_JOBS sets the build's parallel jobs (default 4), TF_THREADS the balance threads (default 4).
set -euo pipefail
cd "$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
root=$PWD

if [ $# -gt 1 ] || [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  echo "usage: tools/compare-battles.sh [BASE_REV]   (default: main)" >&2
  exit 2
fi
base_rev=${1:-main}
if ! base_commit=$(git rev-parse --verify --quiet "$base_rev^{commit}"); then
  echo "compare-battles: \"$base_rev\" names no commit of this repository" >&2
  exit 2
fi
jobs=${TF_JOBS:-4}
threads=${TF_THREADS:-4}
work=$root/build/compare
base_src=$work/base-src
mkdir -p "$work"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# The base revision's scratch worktree, made once and moved to the revision asked for.
if [ -e "$base_src/.git" ]; then
  git -C "$base_src" checkout --quiet --detach "$base_commit"
else
  rm -rf "$base_src"
  git worktree prune
  git worktree add --quiet --detach "$base_src" "$base_commit"
fi

build() {  # source dir, build dir
  if [ ! -f "$2/build.ninja" ]; then
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >"$2.configure.log" 2>&1 ||
      { echo "compare-battles: configuring $1 failed, see $2.configure.log" >&2; exit 2; }
  fi
  cmake --build "$2" --parallel "$jobs" --target tetherfight >"$2.build.log" 2>&1 ||
    { echo "compare-battles: building $1 failed, see $2.build.log" >&2; exit 2; }
}
echo "building $base_rev ($(git rev-parse --short "$base_commit")) and this checkout..."
build "$base_src" "$work/base"
build "$root" "$work/here"

# The same runs with each build, each in a fresh folder of its own (profile, analytics, outputs).
play() {  # build dir, output dir
  local exe=$1/tetherfight out=$2
  rm -rf "$out"
  mkdir -p "$out/run"
  printf '1 seek\n' >"$out/run/seek.txt"
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  "$exe" --headless --scene 1multiplayer5 --frames 6000 --seed 12 --input "$out/run/seek.txt" \
    --profile "$out/run/five.db" --analytics "$out/run/five.jsonl" --dump "$out/five-fighter-battle.json" \
    >"$out/run/five.log" 2>&1
  "$exe" --headless --scene 1multiplayer1v1 --frames 6000 --seed 3 \
    --profile "$out/run/duel.db" --analytics "$out/run/duel.jsonl" --dump "$out/duel-battle.json" \
    >"$out/run/duel.log" 2>&1
  "$exe" balance --battles 20 --seed 1 --threads "$threads" --out "$out/balance" >"$out/run/balance.log" 2>&1
}
echo "playing with $base_rev..."
play "$work/base" "$work/out-base" || { echo "compare-battles: the $base_rev build failed to play, see $work/out-base/run" >&2; exit 2; }
echo "playing with this checkout..."
play "$work/here" "$work/out-here" || { echo "compare-battles: this checkout failed to play, see $work/out-here/run" >&2; exit 2; }

status=0
for f in five-fighter-battle.json duel-battle.json balance/balance.csv balance/balance.png; do
  a=$work/out-base/$f b=$work/out-here/$f
  if cmp -s "$a" "$b"; then
    echo "same:    $f ($(wc -c <"$b") bytes)"
  else
    status=1
    echo "DIFFERS: $f"
    case $f in
      *.png) ;;
      # head stops reading a long diff early: diff's broken pipe is no fault here.
      *) diff <(tr ',' '\n' <"$a") <(tr ',' '\n' <"$b") | head -20 | sed 's/^/         /' || true ;;
    esac
  fi
done
if [ $status -eq 0 ]; then
  echo "the battles of $base_rev and this checkout are the same, byte for byte"
else
  echo "the battles differ from $base_rev's (outputs in $work/out-base and $work/out-here)"
fi
exit $status
