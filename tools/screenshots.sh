#!/usr/bin/env bash
# Headless screenshots of scenes into docs/screenshots/, at 1280x720 and 800x480.
#   tools/screenshots.sh                 every scene of the list
#   tools/screenshots.sh 3 1Survival     the scenes named
# Frames to shoot: TF_SHOT_FRAMES (default "90 400"); each run uses a fresh profile in a
# temporary folder, seed 1 and a fixed clock, so the pictures reproduce.
set -euo pipefail
cd "$(dirname "$0")/.."
./setup.sh >/dev/null
exe="${TF_BUILD_DIR:-build}/tetherfight"
out=docs/screenshots
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
scenes=("$@")
if [ ${#scenes[@]} -eq 0 ]; then
  mapfile -t scenes < <("$exe" --list-scenes | cut -f2)
fi
frames=(${TF_SHOT_FRAMES:-90 400})
last=0
for f in "${frames[@]}"; do [ "$f" -gt "$last" ] && last=$f; done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for scene in "${scenes[@]}"; do
  for size in 1280x720 800x480; do
    w=${size%x*} h=${size#*x}
    shots=()
    for f in "${frames[@]}"; do shots+=(--screenshot "$f:$out/$scene-$size-f$f.png"); done
    rm -f "$tmp"/profile.db*
    "$exe" --headless --scene "$scene" --frames "$last" --seed 1 --clock 2026-02-03T09:07:30 \
      --width "$w" --height "$h" --profile "$tmp/profile.db" --analytics "$tmp/analytics.jsonl" "${shots[@]}"
    echo "$scene $size: ${frames[*]}"
  done
done
