#!/usr/bin/env bash
# Rebuilds content/terrains/*.txt from these JSON sources: terrain-tool build, then resave (the
# document's own Save). Composite uses the others as macro nodes, so it comes last.
# Usage: content/terrains/src/build.sh PATH/TO/terrain-tool
set -euo pipefail
tool=${1:?usage: build.sh PATH/TO/terrain-tool}
src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
content=$(cd "$src/../.." && pwd)
for name in Continents TerracedDesert Islands Canyons Composite; do
  "$tool" build "$src/$name.json" "$content/terrains/$name.txt"
  "$tool" resave "$content/terrains/$name.txt" "$content/terrains/$name.txt" --resources "$content"
done
