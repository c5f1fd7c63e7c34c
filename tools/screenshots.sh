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

# The character, skins, shop and achievements pages of a player some way in (gold and gems to
# spend, story level 25, a best survival run of 12 with its first achievement collected), in
# English and in Russian; then a story arena with the skin just bought on the hero.
skills_pages() {
  local w=$1 h=$2 lang=$3 size="$1x$2" suffix=""
  [ "$lang" = ru ] && suffix="-ru"
  rm -f "$tmp"/profile.db*
  "$exe" --headless --scene MainMenu --frames 2 --seed 1 --clock 2026-02-03T09:07:30 \
    --profile "$tmp/profile.db" --analytics "$tmp/analytics.jsonl" >/dev/null
  local key
  for key in gold:3000 gem:200 SurvDeath:12 ach7:2 charLevel:5 maxHp:2 speed:1 regenHp:2 s2:1; do
    "$exe" profile --profile "$tmp/profile.db" set "${key%%:*}" "${key#*:}" --int >/dev/null
  done
  "$exe" profile --profile "$tmp/profile.db" set StoryLevel 25 --string >/dev/null
  cat >"$tmp/skills.txt" <<'PAGES'
10 tapobj b_items
20 tapobj b_character
30 tapobj b_skillLevelUp
50 tapobj b_skin
60 tapobj 2
80 tapobj 12
100 tapobj 4
110 tapobj b_buySkin
130 tapobj b_shop
150 tapobj b_story
160 tapobj b_achievements
PAGES
  local shots=() page
  for page in 33:character 70:skins-owned 90:skins-too-dear 105:skins-buy 120:skins-worn 140:shop-weapons \
      170:achievements-progress; do
    shots+=(--screenshot "${page%%:*}:$out/MainMenu-$size-${page#*:}$suffix.png")
  done
  "$exe" --headless --scene MainMenu --frames 175 --seed 1 --clock 2026-02-03T09:07:30 --width "$w" --height "$h" \
    --lang "$lang" --profile "$tmp/profile.db" --analytics "$tmp/analytics.jsonl" --input "$tmp/skills.txt" "${shots[@]}"
  if [ "$lang" = en ]; then
    "$exe" --headless --scene 3 --frames 90 --seed 1 --clock 2026-02-03T09:07:30 --width "$w" --height "$h" \
      --profile "$tmp/profile.db" --analytics "$tmp/analytics.jsonl" --screenshot "90:$out/3-$size-hero-skin.png"
  fi
  echo "MainMenu $size ($lang): character, skins, shop and achievements"
}

for scene in "${scenes[@]}"; do
  if [ "$scene" = MainMenu ]; then
    menu_pages 1280 720
    menu_pages 800 480
    for lang in en ru; do skills_pages 1280 720 $lang; skills_pages 800 480 $lang; done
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
