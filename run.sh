#!/usr/bin/env bash
# Installs what is missing, builds the game (only the targets it needs) in the release
# configuration and runs the main job: the game, headless, through the scripted tour in
# content/scripts/tour.txt.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/setup.sh
jobs=${JOBS:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target tourist-guide
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
build/release/apps/tourist-guide/tourist-guide --headless --prefs "$prefs" \
  --resources content --script content/scripts/tour.txt
