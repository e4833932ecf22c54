#!/usr/bin/env bash
# Measures the windowed game under its own Xvfb (Mesa's software renderer) at 1280x720 and the
# quality preset given (default 1): start-up, scene loads and frame times in the main menu, a
# walking mission (1, scene 3) and a driving mission (3, scene 5), played with real X input
# (xdotool) and timed by the game's --frame-stats. Prints the game's frame-stats lines.
#   scripts/measure-window.sh [BUILD_DIR] [QUALITY]
# Needs Xvfb and xdotool (scripts/packages.txt); run it on an otherwise quiet machine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build/release}
quality=${2:-1}
game=$build/apps/tourist-guide/tourist-guide
work=$(mktemp -d)
trap 'kill $xpid 2>/dev/null || true; rm -rf "$work"' EXIT

# A store in which missions 1 to 3 are open.
printf 'start 2\nset pref levelscleared 5\n' >"$work/open.txt"
"$game" --headless --resources content --prefs "$work/prefs" --script "$work/open.txt" >/dev/null

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
read -r -t 10 display <&3
export DISPLAY=:$display

out=$work/out.txt
"$game" --resources content --prefs "$work/prefs" --size 1280x720 --quality "$quality" --trace-ui --frame-stats \
  >"$out" 2>"$work/err.txt" &
gpid=$!

# Waits (up to 120 s) for a line starting with $1 after line $2; prints its rest.
wait_for() {
  local i
  for ((i = 0; i < 1200; ++i)); do
    if line=$(tail -n +"$(($2 + 1))" "$out" | grep -m1 "^$1"); then
      echo "${line#"$1"}"
      return 0
    fi
    sleep 0.1
  done
  echo "measure-window: never saw \"$1\"" >&2
  cat "$work/err.txt" >&2
  exit 1
}
lines() { wc -l <"$out"; }
# Clicks a button once the panels have settled.
click() {
  sleep 0.6
  local at
  at=$(grep "^trace: button $1 at " "$out" | tail -1 | sed "s/^trace: button $1 at //")
  [[ -n "$at" ]] || at=$(wait_for "trace: button $1 at " "$(lines)")
  xdotool mousemove $at sleep 0.05 mousedown 1 sleep 0.1 mouseup 1
}

wait_for "trace: button Tap To Continue at " 0 >/dev/null
click "Tap To Continue"
wait_for "trace: panel Main Menu open" 0 >/dev/null
sleep 10  # main menu frames

for mission in 1 3; do
  mark=$(lines)
  for b in "Play Button" "Select Bus" "Select Van" "Level $mission" "Start Button"; do click "$b"; done
  wait_for "trace: gameplay on" "$mark" >/dev/null
  mark=$(lines)
  if [[ $mission == 1 ]]; then
    # The joystick as shown now (the airliner's arrival hides and shows it again).
    until grep -E "^trace: joystick" "$out" | tail -1 | grep -q " at "; do sleep 0.2; done
    read -r x y <<<"$(grep "^trace: joystick at " "$out" | tail -1 | sed 's/^trace: joystick at //')"
    xdotool mousemove "$x" "$y" mousedown 1 sleep 0.1 mousemove "$x" $((y - 120))
  else
    xdotool keydown Up
  fi
  wait_for "trace: flag LevelCleared" "$mark" >/dev/null
  [[ $mission == 1 ]] && xdotool mouseup 1 || xdotool keyup Up
  wait_for "trace: panel Level Clear Menu open" "$mark" >/dev/null
  at=$(wait_for "trace: advert close at " "$mark")
  xdotool mousemove $at sleep 0.05 mousedown 1 sleep 0.1 mouseup 1
  mark=$(lines)
  click "Main Menu Button"
  wait_for "trace: scene 2" "$mark" >/dev/null
done
kill -TERM $gpid
wait $gpid
grep "^frame-stats" "$out"
