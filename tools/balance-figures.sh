#!/usr/bin/env bash
# Plays every balance report the difficulty curve is judged by (docs/balance.md, "How the figures
# were made") into one folder and prints the targets table from it.
#
#   tools/balance-figures.sh [OUT]     (default: build/balance-figures)
#
# TF_EXE names the game (default: build/tetherfight, which ./setup.sh builds), TF_THREADS the
# worker threads of each report (default 4), TF_RUNS the story runs at each skill (default 24),
# TF_DATA another folder of scene data to play (default: the game's own).
# About ten minutes on four threads.
set -euo pipefail
cd "$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"

if [ $# -gt 1 ] || [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  echo "usage: tools/balance-figures.sh [OUT]   (default: build/balance-figures)" >&2
  exit 2
fi
out=${1:-build/balance-figures}
exe=${TF_EXE:-build/tetherfight}
threads=${TF_THREADS:-4}
runs=${TF_RUNS:-24}
data=()
[ -n "${TF_DATA:-}" ] && data=(--data "$TF_DATA")
if [ ! -x "$exe" ]; then
  echo "balance-figures: no game at $exe (build it with ./setup.sh, or name it with TF_EXE)" >&2
  exit 2
fi
mkdir -p "$out"

report() {
  local name=$1
  shift
  echo "balance-figures: $name" >&2
  "$exe" balance --threads "$threads" --out "$out/$name" "${data[@]}" "$@" >"$out/$name.log"
}

report story-0.5 --arena story --battles "$runs" --seat model:0.5
report story-0.25 --arena story --battles "$runs" --seat model:0.25
report story-0.75 --arena story --battles "$runs" --seat model:0.75
report ladder-0.5 --seat model:0.5 --kit 10 --battles 40
report ladder-0.25 --seat model:0.25 --kit 10 --battles 20
report ladder-0.75 --seat model:0.75 --kit 10 --battles 20
report survival-0.5 --arena survival --seat model:0.5 --kit 5 --battles 100
report idle-1v1 --seat idle --kit 10 --battles 25 --steps 0-3
report idle-5 --arena multiplayer5 --seat idle --kit 10 --battles 25 --steps 0-3
report idle-5nw --arena multiplayer5nw --seat idle --kit 10 --battles 25 --steps 0-3
report idle-survival --arena survival --seat idle --kit 5 --battles 100
report idle-story --arena story --seat idle --battles 12 --steps 3-10

python3 tools/balance_targets.py "$out"
