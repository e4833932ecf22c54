#!/usr/bin/env bash
# Installs what is missing, builds the game (only the targets it needs) in the release
# configuration and runs the main job: the game in a window when there is a display ($DISPLAY
# or $WAYLAND_DISPLAY set and a window opens), otherwise the game headless through the scripted
# tour in content/scripts/tour.txt. TOURIST_GUIDE_HEADLESS=1 asks for the tour in any case.
# Extra arguments go to the windowed game (e.g. --size 1600x900, --frame-stats).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/setup.sh
jobs=${JOBS:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target tourist-guide
game=build/release/apps/tourist-guide/tourist-guide

if [[ -z "${TOURIST_GUIDE_HEADLESS:-}" && ( -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ) ]]; then
  # Exit status 2: no window could open (the program said why on stderr).
  status=0
  "$game" --resources content "$@" || status=$?
  if [[ $status -ne 2 ]]; then exit $status; fi
  echo "run.sh: no window could open; running the headless tour instead" >&2
fi
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
"$game" --headless --prefs "$prefs" --resources content --script content/scripts/tour.txt
