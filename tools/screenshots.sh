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
# The menu's pages, each through the menu's own buttons: a new player's home first, then
# (the story past level 10, so the ladder is open) the chooser's entries and every screen.
menu_pages() {
  local w=$1 h=$2 size="$1x$2"
  rm -f "$tmp"/profile.db*
  "$exe" --headless --scene MainMenu --frames 12 --seed 1 --clock 2026-02-03T09:07:30 --width "$w" --height "$h" \
    --profile "$tmp/profile.db" --analytics "$tmp/analytics.jsonl" --screenshot "10:$out/MainMenu-$size-home-new-player.png"
  "$exe" profile --profile "$tmp/profile.db" set StoryLevel 12 --string >/dev/null
  # Today's reward calendar taken, so the pages show unobstructed (the daily screens: daily_pages).
  "$exe" profile --profile "$tmp/profile.db" set weekDay4 3 --int >/dev/null
  cat >"$tmp/pages.txt" <<'PAGES'
20 tapobj b_arrowRight
40 tapobj b_arrowRight
60 tapobj b_arrowRight
70 tapobj b_online
90 tapobj b_5players
110 tapobj b_shop
130 tapobj b_items
135 tapobj b_character
150 tapobj b_info
170 tapobj b_spinMenu
190 tapobj b_story
200 tapobj b_achievements
PAGES
  local shots=() page
  for page in 10:home 30:survival 50:training 80:ladder 100:ladder-five 120:shop 145:items-hero 160:info 180:wheel \
      210:achievements; do
    shots+=(--screenshot "${page%%:*}:$out/MainMenu-$size-${page#*:}.png")
  done
  "$exe" --headless --scene MainMenu --frames 215 --seed 1 --clock 2026-02-03T09:07:30 --width "$w" --height "$h" \
    --profile "$tmp/profile.db" --analytics "$tmp/analytics.jsonl" --input "$tmp/pages.txt" "${shots[@]}"
  echo "MainMenu $size: its pages"
}

# The day's screens of the menu, with the clock fixed: a new player's daily reward, the next
# day's calendar and its prize, the wheel free, turning and stopped, the shop's chest offers and
# a chest, and two days later the reminders that fell due, shown as a banner.
daily_pages() {
  local w=$1 h=$2 size="$1x$2"
  local run=(--headless --scene MainMenu --seed 1 --width "$w" --height "$h" --profile "$tmp/daily.db"
    --analytics "$tmp/analytics.jsonl")
  rm -f "$tmp"/daily.db*
  "$exe" "${run[@]}" --frames 12 --clock 2026-02-03T09:07:30 --screenshot "10:$out/MainMenu-$size-daily-reward.png"
  cat >"$tmp/daily.txt" <<'DAILY'
15 tapobj b_destroyParent2
30 tapobj b_getRewards
45 tapobj b_destroyParent2
55 tapobj b_spinMenu
70 tapobj b_freeSpin
240 tapobj b_shop
260 tapobj b_shopItem
DAILY
  local shots=() page
  for page in 25:calendar 40:calendar-prize 65:wheel-free 95:wheel-turning 230:wheel-prize 255:shop-offers \
      300:shop-chest; do
    shots+=(--screenshot "${page%%:*}:$out/MainMenu-$size-${page#*:}.png")
  done
  "$exe" "${run[@]}" --frames 305 --clock 2026-02-04T08:00:00 --input "$tmp/daily.txt" "${shots[@]}"
  "$exe" "${run[@]}" --frames 32 --clock 2026-02-06T10:00:00 --screenshot "30:$out/MainMenu-$size-reminder-banner.png"
  echo "MainMenu $size: the day's screens"
}

for scene in "${scenes[@]}"; do
  if [ "$scene" = MainMenu ]; then
    menu_pages 1280 720
    menu_pages 800 480
    daily_pages 1280 720
    daily_pages 800 480
    continue
  fi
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
