#!/usr/bin/env bash
# Headless screenshots of each arena into build/screenshots/ (not kept in git), at 1280x720 and
# 800x480: the countdown, mid-fight, a critical hit, a disarm, and the victory and defeat
# screens; and of each page of the main menu.
#   tools/screenshots.sh                 every scene of the list
#   tools/screenshots.sh 3 1Survival     the scenes named
#   TF_SHOT_LANG=ru tools/screenshots.sh the Russian texts (pictures named ...-ru.png)
#   TF_SHOT_DIR=folder                   another folder for the pictures
#   TF_SHOT_EXE=path                     shoot with this build of the game as it stands (no setup
#                                        or build first)
#   TF_SHOT_DUMP=1                       also write each arena's last shot frame as a scene dump
#                                        beside its pictures (<scene>-<size>.json)
#   tools/screenshots.sh --docs          the few pictures README.md shows, into docs/screenshots/:
#                                        story level 3 and the training room at 800x480, the introductory battle's hint
#                                        and victory line at 800x480, the balance chart, the shop's
#                                        resources page and the rate prompt
# The moments are not guessed frame numbers: a seeded run of each arena first reports the
# frames at which the fight starts, the first crit and disarm in view, and the end happen
# (--moments), and the same run is then played again to shoot those frames. Two runs per
# arena: a strong hero who seeks out the enemies (crit, disarm, victory) and a frail one who
# falls (defeat). A moment a run never reaches (no victory in survival, no defeat where the
# bots fight unarmed) is said and skipped. Each run uses a fresh profile in a temporary
# folder, a fixed seed and clock, so the pictures reproduce.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TF_BUILD_DIR:-build}
exe=${TF_SHOT_EXE:-$build/tetherfight}
[ -n "${TF_SHOT_EXE:-}" ] || ./setup.sh >/dev/null
out=${TF_SHOT_DIR:-$build/screenshots}
lang=${TF_SHOT_LANG:-en}
suffix=""
[ "$lang" != en ] && suffix="-$lang"
sizes=(1280x720 800x480)
docs=0
if [ "${1:-}" = --docs ]; then
  # Kept small: git holds these, and every new shot of them stays in its history.
  docs=1 out=docs/screenshots sizes=(800x480)
  set -- 3 TrainingRoom
fi
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
scenes=("$@")
if [ ${#scenes[@]} -eq 0 ]; then
  mapfile -t scenes < <("$exe" --list-scenes | cut -f2)
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seed=3
clock=2026-02-03T09:07:30
scan_frames=12000
echo "1 seek" >"$tmp/seek.txt"
# Frames after a moment at which to shoot it: the countdown is shot this long before the
# fight starts, mid-fight this long after; a hit's number or a flying weapon a little after
# the hit; an end screen once its reward panel has slid in.
before_fight=100 midfight=240 after_hit=4 after_disarm=8 after_end=330

# A fresh profile whose equipped weapon item has the bonuses given and whose hp skill stands
# at the level given ("damage crit disarm hp-level").
profile() {
  local dir=$1 damage=$2 crit=$3 disarm=$4 hp=$5
  rm -rf "$dir" && mkdir -p "$dir"
  "$exe" --headless --scene "$scene" --frames 1 --seed $seed --clock $clock \
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" >/dev/null
  local item
  item=$("$exe" profile get weapon --profile "$dir/profile.db")
  "$exe" profile set "$item" "1;0;0;$damage;$crit;0;$disarm;0;0" --string --profile "$dir/profile.db" >/dev/null
  "$exe" profile set maxHp "$hp" --int --profile "$dir/profile.db" >/dev/null
  # A story arena is played as its level of the story, as the menu leads there: its label
  # reads that level, and its opponents have that level's strength.
  if [[ $scene =~ ^[0-9]+$ ]]; then
    "$exe" profile set StoryLevel "$scene" --string --profile "$dir/profile.db" >/dev/null
  fi
}

# Plays a run on a copy of the profile; extra arguments go to the game.
play() {
  local dir=$1 frames=$2
  shift 2
  rm -rf "$dir/run" && mkdir -p "$dir/run" && cp "$dir"/profile.db* "$dir/run/"
  "$exe" --headless --scene "$scene" --frames "$frames" --seed $seed --clock $clock --lang "$lang" \
    --profile "$dir/run/profile.db" --analytics "$dir/run/analytics.jsonl" --input "$tmp/seek.txt" "$@" >/dev/null
}

first() { awk -v k="$2" '$2 == k { print $1; exit }' "$1"; }

# A fresh profile in DIR as the menu's first FRAMES frames make it, then the integer keys given
# as KEY:VALUE.
menu_profile() {
  local dir=$1 frames=$2 kv
  shift 2
  rm -rf "$dir" && mkdir -p "$dir"
  "$exe" --headless --scene MainMenu --frames "$frames" --seed $seed --clock $clock \
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" >/dev/null
  for kv in "$@"; do
    "$exe" profile --profile "$dir/profile.db" set "${kv%%:*}" "${kv#*:}" --int >/dev/null
  done
}

# The menu's pages, each through the menu's own buttons: a new player's home first, then
# (the story past level 10, so the ladder is open) the chooser's entries and every screen.
menu_pages() {
  local w=$1 h=$2 size="$1x$2" dir="$tmp/menu"
  rm -rf "$dir" && mkdir -p "$dir"
  "$exe" --headless --scene MainMenu --frames 12 --seed $seed --clock $clock --lang "$lang" --width "$w" --height "$h" \
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" \
    --screenshot "10:$out/MainMenu-$size-home-new-player$suffix.png" >/dev/null
  "$exe" profile --profile "$dir/profile.db" set StoryLevel 12 --string >/dev/null
  # Today's reward calendar taken, so the pages show unobstructed (the day's screens: daily_pages).
  "$exe" profile --profile "$dir/profile.db" set weekDay4 3 --int >/dev/null
  cat >"$dir/pages.txt" <<'PAGES'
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
    shots+=(--screenshot "${page%%:*}:$out/MainMenu-$size-${page#*:}$suffix.png")
  done
  "$exe" --headless --scene MainMenu --frames 215 --seed $seed --clock $clock --lang "$lang" --width "$w" --height "$h" \
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" --input "$dir/pages.txt" "${shots[@]}" >/dev/null
}

# The first minutes of a new player, shot along the scripted run tests/scripts/first_minutes.txt
# (seed 15, a fresh profile): the loading screen, each step of the introductory battle, of
# story level 1's short first steps and of level 2's drop-and-pick-up lesson, and the back
# key's quit question in the menu: what a new player sees (no banner), at both sizes. The frames
# follow that run.
first_minutes() {
  local w=$1 h=$2 size="$1x$2" dir="$tmp/first" shots=()
  rm -rf "$dir" && mkdir -p "$dir"
  local steps=(200:loading 600:intro-0-fly-into-the-circle 640:intro-1-the-opponent 700:intro-2-the-sword
    900:intro-3-the-instruction 1000:intro-4-tap-to-continue 1100:intro-5-the-fight 1230:intro-6-a-hit-praised
    2380:intro-8-the-victory-line 2570:intro-fade
    3420:level1-0-fly-up 3680:level1-1-the-opponent 4048:level1-2-tap-to-continue
    7450:level2-1-drop-dialog 7510:level2-2-tap-to-continue 7650:level2-99-the-drop-button
    7950:level2-5-pick-up-dialog 8040:level2-6-tap-to-continue 8080:level2-999-the-arrow
    8450:level2-8-the-opponent 11250:menu-quit-question)
  for step in "${steps[@]}"; do
    shots+=(--screenshot "${step%%:*}:$out/FirstMinutes-$size-${step#*:}$suffix.png")
  done
  "$exe" --headless --frames 11260 --seed 15 --clock $clock --lang "$lang" --width "$w" --height "$h" \
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" --input tests/scripts/first_minutes.txt \
    "${shots[@]}" >/dev/null
  # A newcomer who flies into the circle, taps and then does nothing: 10 s into the fight the
  # hint comes, with its arrow going round the opponent.
  rm -rf "$dir" && mkdir -p "$dir"
  printf '253 axis 0.5 1\n773 tap 0 0\n774 axis 0 0\n' >"$dir/idle.txt"
  "$exe" --headless --scene firstBattle --frames 1500 --seed 1 --clock $clock --lang "$lang" --width "$w" \
    --height "$h" --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" --input "$dir/idle.txt" \
    --screenshot "1500:$out/FirstMinutes-$size-intro-7-the-hint$suffix.png" >/dev/null
}

# The character, skins, shop and achievements pages of a player some way in (gold and gems to
# spend, story level 25, a best survival run of 12 with its first achievement collected); then
# a story arena with the skin just bought on the hero.
skills_pages() {
  local w=$1 h=$2 size="$1x$2" dir="$tmp/skills"
  menu_profile "$dir" 2 dailyRew5:3 weekDay4:3 gold:3000 gem:200 SurvDeath:12 ach7:2 charLevel:5 maxHp:2 speed:1 \
    regenHp:2 s2:1
  "$exe" profile --profile "$dir/profile.db" set StoryLevel 25 --string >/dev/null
  cat >"$dir/skills.txt" <<'PAGES'
10 tapobj b_items
20 tapobj b_character
30 tapobj b_skillLevelUp
50 tapobj b_skin
60 tapobj skinGrid/2
80 tapobj skinGrid/12
100 tapobj skinGrid/4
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
  "$exe" --headless --scene MainMenu --frames 175 --seed $seed --clock $clock --lang "$lang" --width "$w" --height "$h" \
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" --input "$dir/skills.txt" "${shots[@]}" >/dev/null
  # The skin worn in story level 3's own arena, labelled as that level.
  "$exe" profile --profile "$dir/profile.db" set StoryLevel 3 --string >/dev/null
  "$exe" --headless --scene 3 --frames 90 --seed $seed --clock $clock --lang "$lang" --width "$w" --height "$h" \
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" \
    --screenshot "90:$out/3-$size-hero-skin$suffix.png" >/dev/null
}

# The items screens on a player with 22 weapons of every tier (item 4 crafted, the 21st and
# 22nd parked below the grid), runes and resources: the weapons page with an item's details,
# crafting's first and third pages, the upgrade panel with a rune chosen.
items_pages() {
  local w=$1 h=$2 size="$1x$2" dir="$tmp/items" i list=1 rec
  menu_profile "$dir" 3 dailyRew5:3 weekDay4:3 lastItem:22 gold:60000 gem:120 wood:80 iron:45 rock:200 powder:12 \
    lava:60 diamond:9 starRune:14 waterRune:3 fireRune:9 scrollUpgrade:1
  for i in $(seq 2 22); do
    list="$list;$i"
    rec="$(( (i * 5) % 32 ));0;$(( i % 5 ));$(( i % 7 ));0;0;0;0;0"
    [ "$i" = 4 ] && rec="22;crafted;5;12;3;40;2;0;4"
    "$exe" profile --profile "$dir/profile.db" set "$i" "$rec" --string >/dev/null
  done
  "$exe" profile --profile "$dir/profile.db" set items "$list" --string >/dev/null
  cat >"$dir/items.txt" <<'ITEMS'
10 tapobj b_items
20 tapobj itemsView/4
40 tapobj b_craft
60 tapobj b_craftListL
62 tapobj recipe_scrollUpgrade
80 tapobj b_weapons
90 tapobj b_upgrade
100 tapobj rune_star
ITEMS
  local shots=() page
  for page in 30:items-weapons 50:items-craft 70:items-craft-runes 110:items-upgrade; do
    shots+=(--screenshot "${page%%:*}:$out/MainMenu-$size-${page#*:}$suffix.png")
  done
  "$exe" --headless --scene MainMenu --frames 112 --seed $seed --clock $clock --lang "$lang" --width "$w" --height "$h" \
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" --input "$dir/items.txt" "${shots[@]}" >/dev/null
}

# The day's screens of the menu, with the clock fixed: a new player's daily reward, the next
# day's calendar and its prize, the wheel free, turning and stopped, the shop's chest offers and
# a chest, and two days later the reminders that fell due, shown as a banner.
daily_pages() {
  local w=$1 h=$2 size="$1x$2" dir="$tmp/daily"
  rm -rf "$dir" && mkdir -p "$dir"
  local run=(--headless --scene MainMenu --seed $seed --lang "$lang" --width "$w" --height "$h"
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl")
  "$exe" "${run[@]}" --frames 12 --clock $clock --screenshot "10:$out/MainMenu-$size-daily-reward$suffix.png" \
    >/dev/null 2>&1
  cat >"$dir/daily.txt" <<'DAILY'
15 tapobj b_destroyParent2
30 tapobj b_getRewards
45 tapobj b_destroyParent2
55 tapobj b_spinMenu
70 tapobj b_freeSpin
240 tapobj b_shop
245 tapobj b_chests
260 tapobj b_shopItem
DAILY
  local shots=() page
  for page in 25:calendar 40:calendar-prize 65:wheel-free 95:wheel-turning 230:wheel-prize 255:shop-offers \
      300:shop-chest; do
    shots+=(--screenshot "${page%%:*}:$out/MainMenu-$size-${page#*:}$suffix.png")
  done
  # The next day, before the first reminder falls due.
  "$exe" "${run[@]}" --frames 305 --clock 2026-02-04T08:00:00 --input "$dir/daily.txt" "${shots[@]}" >/dev/null 2>&1
  "$exe" "${run[@]}" --frames 32 --clock 2026-02-06T10:00:00 \
    --screenshot "30:$out/MainMenu-$size-reminder-banner$suffix.png" >/dev/null 2>&1
}

# The shop's resources and other pages of a returning player: the "+" beside the gems, a good
# bought with its message, the other page and "no ads" bought; then, on the second opening of
# the menu in a later run, the rate prompt over the home screen.
shop_pages() {
  local w=$1 h=$2 size="$1x$2" dir="$tmp/shop"
  menu_profile "$dir" 2 dailyRew5:3 weekDay4:3 gold:9000 gem:400 RateIts:3
  "$exe" profile --profile "$dir/profile.db" set StoryLevel 12 --string >/dev/null
  cat >"$dir/shop.txt" <<'SHOP'
10 tapobj b_buyMoney
30 tapobj good_wood/b_buyGood
60 tapobj b_other
80 tapobj otherNoAds/b_buyGood
SHOP
  local shots=() page
  for page in 25:shop-resources 40:shop-resources-bought 75:shop-other 90:shop-other-no-ads; do
    shots+=(--screenshot "${page%%:*}:$out/MainMenu-$size-${page#*:}$suffix.png")
  done
  "$exe" --headless --scene MainMenu --frames 95 --seed $seed --clock $clock --lang "$lang" --width "$w" --height "$h" \
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" --input "$dir/shop.txt" "${shots[@]}" >/dev/null
  # A battle and back: the menu's second opening of the run brings the prompt.
  cat >"$dir/rate.txt" <<'RATE'
5 tapobj b_play
60 tapobj ButtonPause
80 tapobj b_exit
RATE
  "$exe" --headless --scene MainMenu --frames 130 --seed $seed --clock $clock --lang "$lang" --width "$w" --height "$h" \
    --profile "$dir/profile.db" --analytics "$dir/analytics.jsonl" --input "$dir/rate.txt" \
    --screenshot "125:$out/MainMenu-$size-rate-prompt$suffix.png" >/dev/null
}

for scene in "${scenes[@]}"; do
  if [ "$scene" = Loading ]; then
    first_minutes 1280 720
    first_minutes 800 480
    echo "Loading and the tutorials: the first minutes of a new player"
    continue
  fi
  [ "$scene" = firstBattle ] && continue  # shot along the first minutes
  if [ "$scene" = MainMenu ]; then
    menu_pages 1280 720
    menu_pages 800 480
    skills_pages 1280 720
    skills_pages 800 480
    echo "MainMenu: character, skins, shop weapons, achievements; the hero in a bought skin"
    items_pages 1280 720
    items_pages 800 480
    echo "MainMenu: home (a new player's and later), survival, training, ladder, shop, items, info, wheel, achievements"
    echo "MainMenu: the items screens (weapons, crafting's first and third pages, the upgrade panel)"
    daily_pages 1280 720
    daily_pages 800 480
    echo "MainMenu: the daily reward, the calendar and its prize, the wheel free, turning and stopped, the shop's offers and a chest, a reminder's banner"
    shop_pages 1280 720
    shop_pages 800 480
    echo "MainMenu: the shop's resources and other pages, a good and \"no ads\" bought, the rate prompt"
    continue
  fi
  profile "$tmp/strong" 30 50 50 20
  profile "$tmp/frail" -9 0 0 -9
  play "$tmp/strong" $scan_frames --moments "$tmp/strong.moments"
  play "$tmp/frail" $scan_frames --moments "$tmp/frail.moments"
  fight=$(first "$tmp/strong.moments" fight)
  declare -A at=()
  if [ -n "$fight" ]; then
    [ "$fight" -gt $before_fight ] && at[countdown]=$((fight - before_fight))
    at[midfight]=$((fight + midfight))
  fi
  c=$(first "$tmp/strong.moments" crit) && [ -n "$c" ] && at[crit]=$((c + after_hit))
  # A disarm apart from the first crit when there is one, so the two pictures differ.
  d=$(awk -v c="${c:-0}" '$2 == "disarm" { if (!f) f = $1; if ($1 > c + 60) { print $1; n = 1; exit } }
    END { if (!n && f) print f }' "$tmp/strong.moments")
  [ -n "$d" ] && at[disarm]=$((d + after_disarm))
  v=$(first "$tmp/strong.moments" victory) && [ -n "$v" ] && at[victory]=$((v + after_end))
  # A battle won sooner is shot halfway through it, not over its end.
  if [ -n "$fight" ] && [ -n "$v" ] && [ $((fight + midfight)) -ge "$v" ]; then at[midfight]=$(((fight + v) / 2)); fi
  l=$(first "$tmp/frail.moments" defeat)
  missing=()
  for name in countdown midfight crit disarm victory; do [ -n "${at[$name]:-}" ] || missing+=("$name"); done
  [ -n "$l" ] || missing+=(defeat)
  for size in "${sizes[@]}"; do
    w=${size%x*} h=${size#*x}
    for name in countdown midfight crit disarm victory defeat; do rm -f "$out/$scene-$size-$name$suffix.png"; done
    shots=() last=1
    for name in "${!at[@]}"; do
      shots+=(--screenshot "${at[$name]}:$out/$scene-$size-$name$suffix.png")
      [ "${at[$name]}" -gt $last ] && last=${at[$name]}
    done
    dump=()
    [ "${TF_SHOT_DUMP:-}" = 1 ] && dump=(--dump "$out/$scene-$size.json")
    [ ${#shots[@]} -gt 0 ] && play "$tmp/strong" "$last" --width "$w" --height "$h" "${shots[@]}" "${dump[@]}"
    if [ -n "$l" ]; then
      play "$tmp/frail" $((l + after_end)) --width "$w" --height "$h" \
        --screenshot "$((l + after_end)):$out/$scene-$size-defeat$suffix.png"
    fi
  done
  echo "$scene: ${!at[*]}${l:+ defeat}${missing[*]:+ (not reached: ${missing[*]})}"
  unset at
done

if [ $docs = 1 ]; then
  # The introductory battle's hint and victory line, from the first minutes at 800x480.
  docs_out=$out
  out="$tmp/first-shots"
  mkdir -p "$out"
  first_minutes 800 480
  cp "$out"/FirstMinutes-800x480-intro-{7-the-hint,8-the-victory-line}$suffix.png "$docs_out/"
  out=$docs_out
  echo "the first minutes: the introductory battle's hint and victory line"
  # The chart of the balance report README.md shows: 20 battles per ladder step, its default seed.
  "$exe" balance --battles 20 --out "$tmp/balance" >/dev/null
  cp "$tmp/balance/balance.png" "$out/balance.png"
  echo "balance: the chart of 20 battles per ladder step"
  # The shop's resources page and the rate prompt; the shop run's other pictures are not kept.
  shop_pages 800 480
  for page in shop-resources-bought shop-other shop-other-no-ads; do rm -f "$out/MainMenu-800x480-$page.png"; done
  echo "MainMenu: the shop's resources page and the rate prompt"
fi
