#!/usr/bin/env bash
# The screens a newcomer meets in the first ten minutes, at 1280x720 and 800x480 in English and
# Russian, into build/screenshots/ (TF_SHOT_DIR for another folder), with a page that shows them
# side by side: build/screenshots/newcomer.md. Made, not kept: run it after changing one of them.
#   tools/newcomer-screens.sh            set up and build first, as tools/screenshots.sh does
#   TF_SHOT_EXE=path tools/newcomer-screens.sh   shoot with this build as it stands
set -euo pipefail
cd "$(dirname "$0")/.."
out=${TF_SHOT_DIR:-${TF_BUILD_DIR:-build}/screenshots}
export TF_SHOT_DIR=$out
for lang in en ru; do TF_SHOT_LANG=$lang tools/screenshots.sh MainMenu Loading 3 TrainingRoom >/dev/null; done
# scene|moment|what it shows
screens=(
  "FirstMinutes|intro-7-the-hint|The introductory battle: the hint after 10 s without a hit, with the ring and the arrow to follow"
  "FirstMinutes|intro-6-a-hit-praised|A hit that lands is praised"
  "FirstMinutes|intro-8-the-victory-line|The victory line before the fade"
  "FirstMinutes|level2-1-drop-dialog|Level 2's drop lesson in plain words"
  "3|crit|Story level 3 with its own number: the hero's cyan rim, the bots' red, outlined battle texts"
  "3|hero-skin|A bought skin on the hero: no bot wears it"
  "MainMenu|shop-resources-bought|The shop's RESOURCES page, and the message of a good bought"
  "MainMenu|shop-other|The shop's OTHER page: no ads, the visit and the rating"
  "MainMenu|rate-prompt|The rate prompt as a panel over a backdrop"
  "MainMenu|shop-chest|A chest's reward on an opaque panel"
  "FirstMinutes|menu-quit-question|The quit question on an opaque panel"
  "MainMenu|reminder-banner|A reminder's banner over the top bar, clear of the title"
  "MainMenu|skins-buy|Skins whose names fit their tiles"
  "MainMenu|home-new-player|The ladder's lock as the button's second line"
  "MainMenu|info|The info page: the keys and pad buttons, the settings panel"
  "TrainingRoom|midfight|The training room: its texts on a plate above the shelves, the arenas' controls"
)
page="$out/newcomer.md"
{
  echo "# The screens a newcomer meets"
  echo
  for entry in "${screens[@]}"; do
    IFS='|' read -r scene moment what <<<"$entry"
    echo "## $what"
    echo
    for size in 1280x720 800x480; do
      for suffix in "" -ru; do
        name="$scene-$size-$moment$suffix.png"
        [ -f "$out/$name" ] || { echo "tools/newcomer-screens.sh: $name was not made" >&2; exit 1; }
        echo "![$size${suffix:- en}]($name)"
      done
    done
    echo
  done
} >"$page"
echo "the newcomer's screens: $page"
