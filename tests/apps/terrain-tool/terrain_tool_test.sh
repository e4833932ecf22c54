#!/usr/bin/env bash
# CLI test of terrain-tool: help, usage errors and flag limits, build/dump round trip, info, eval,
# resave, render, the resources root, outputs that never destroy what was there, and clear
# failures for bad files. Usage: terrain_tool_test.sh TOOL SOURCE_DIR
set -uo pipefail
tool=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# expect CODE CMD...: runs CMD, checks its exit code; output in $work/out and $work/err.
expect() {
  local want=$1
  shift
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "exit $got (want $want): $* -- $(head -c 300 "$work/err")"
}

# Help for the program and every subcommand.
expect 0 "$tool" --help
for sub in info dump build eval resave render mesh; do
  expect 0 "$tool" "$sub" --help
  grep -q "$sub" "$work/out" || fail "$sub --help does not describe $sub"
done

# Bad usage: exit 2 with one line naming the problem.
expect 2 "$tool"
expect 2 "$tool" frobnicate
grep -q "unknown subcommand: frobnicate" "$work/err" || fail "unknown subcommand: $(cat "$work/err")"
expect 2 "$tool" eval
expect 2 "$tool" render "$src/content/terrains/Islands.txt" --out "$work/x.png" --size 12by4
# --prefs, which every program takes, before or after the subcommand; it needs its folder.
expect 0 "$tool" --prefs "$work/prefs" info "$src/content/terrains/Continents.txt"
expect 0 "$tool" info "$src/content/terrains/Continents.txt" --prefs "$work/prefs"
expect 2 "$tool" info "$src/content/terrains/Continents.txt" --prefs

# build -> dump -> build -> dump gives the same dump, for every shipped source.
for json in "$src"/content/terrains/src/*.json; do
  name=$(basename "$json" .json)
  expect 0 "$tool" build "$json" "$work/$name.txt"
  expect 0 "$tool" dump "$work/$name.txt"; cp "$work/out" "$work/$name.1.json"
  expect 0 "$tool" build "$work/$name.1.json" "$work/$name.2.txt"
  expect 0 "$tool" dump "$work/$name.2.txt"; cp "$work/out" "$work/$name.2.json"
  cmp -s "$work/$name.1.json" "$work/$name.2.json" || fail "dump of build of dump differs for $name"
  cmp -s "$work/$name.txt" "$work/$name.2.txt" || fail "build of dump writes other bytes for $name"
done

# info: nodes, settings, connections and the module verdict.
expect 0 "$tool" info "$src/content/terrains/Continents.txt"
grep -q '^  \[1\] GeneratorNode RIDGED "Ridges" frequency 2.4 lacunarity 2.2 gain 0.5 octaves 6 seed 0$' "$work/out" || fail "info lacks the ridged generator line"
grep -q '^  \[7\] OperatorNode CLAMP "Highlands" min 0 max 0.3$' "$work/out" || fail "info lacks the clamp settings"
grep -q '^  \[0\] -> \[7\] port 0$' "$work/out" || fail "info lacks a connection"
grep -q '^module: yes$' "$work/out" || fail "info does not report the module"

# eval: one value per point, shortest round-trip decimals; seed and scale change the values.
printf '0 1 0\n0.5 0.5 0.5\n\n-1 0 0\n' >"$work/points"
expect 0 "$tool" eval "$src/content/terrains/Islands.txt" <"$work/points"
[ "$(wc -l <"$work/out")" -eq 3 ] || fail "eval printed $(wc -l <"$work/out") lines for 3 points"
grep -qvE '^-?[0-9]+(\.[0-9]+)?(e-?[0-9]+)?$' "$work/out" && fail "eval printed something other than numbers"
cp "$work/out" "$work/plain"
expect 0 "$tool" eval "$src/content/terrains/Islands.txt" --seed 3.5 --frequency-scale 2 <"$work/points"
cmp -s "$work/out" "$work/plain" && fail "seed and frequency scale do not change eval"
# resave with the same arguments evaluates the same afterwards (seed applied, scale 1).
expect 0 "$tool" resave "$src/content/terrains/Islands.txt" "$work/resaved.txt" --seed 3.5
expect 0 "$tool" eval "$work/resaved.txt" --seed 3.5 <"$work/points"; cp "$work/out" "$work/a"
expect 0 "$tool" eval "$src/content/terrains/Islands.txt" --seed 3.5 <"$work/points"
cmp -s "$work/out" "$work/a" || fail "resaved file evaluates differently"
expect 0 "$tool" dump "$work/resaved.txt"
grep -q '"seed": 3.5' "$work/out" || fail "resave does not keep the applied seed"
expect 2 "$tool" eval "$src/content/terrains/Islands.txt" <<<"1 2"
# Without --seed a load keeps the document's own seed: resaving the resaved file changes nothing.
expect 0 "$tool" resave "$work/resaved.txt" "$work/resaved2.txt"
cmp -s "$work/resaved.txt" "$work/resaved2.txt" || fail "resave without --seed changed the stored seed"
expect 0 "$tool" eval "$work/resaved.txt" <"$work/points"
cmp -s "$work/out" "$work/a" || fail "eval without --seed does not use the stored seed"

# A document without a module prints "none"; the macro composite resolves with --resources.
printf '{"nodes":[{"class":"OutputNode"}]}' >"$work/empty.json"
expect 0 "$tool" build "$work/empty.json" "$work/empty.txt"
expect 0 "$tool" eval "$work/empty.txt" <"$work/points"
[ "$(sort -u "$work/out")" = "none" ] || fail "a document without module does not print none"
expect 0 "$tool" eval "$src/content/terrains/Composite.txt" --resources "$src/content" <"$work/points"
grep -q "MacroNode" "$work/err" && fail "composite macros did not resolve: $(cat "$work/err")"
cp "$work/out" "$work/composite"
# Without --resources the root is the nearest folder at or above FILE's that holds the macro
# files (content/ for content/terrains/Composite.txt) ...
expect 0 "$tool" eval "$src/content/terrains/Composite.txt" <"$work/points"
cmp -s "$work/out" "$work/composite" || fail "macros beside the file did not resolve: $(cat "$work/err")"
mkdir -p "$work/Game/Assets/Resources/terrains"
cp "$src"/content/terrains/*.txt "$work/Game/Assets/Resources/terrains/"
expect 0 "$tool" eval "$work/Game/Assets/Resources/terrains/Composite.txt" <"$work/points"
cmp -s "$work/out" "$work/composite" || fail "macros under Resources/ did not resolve: $(cat "$work/err")"
# ... and where no folder holds them, every command that builds the module fails with one line
# naming the missing files and the flag that fixes it.
mkdir -p "$work/lone"
cp "$src/content/terrains/Composite.txt" "$work/lone/"
for sub in info eval resave render mesh; do
  case $sub in
    resave) expect 1 "$tool" resave "$work/lone/Composite.txt" "$work/lone/o.txt" ;;
    render) expect 1 "$tool" render "$work/lone/Composite.txt" --out "$work/lone/o.png" --size 8x4 ;;
    mesh) expect 1 "$tool" mesh "$work/lone/Composite.txt" --out "$work/lone/o.glb" --resolution 4 ;;
    *) expect 1 "$tool" "$sub" "$work/lone/Composite.txt" </dev/null ;;
  esac
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$sub with missing macros printed $(wc -l <"$work/err") lines: $(cat "$work/err")"
  grep -q "3 macro files not found .*Assets/Resources/terrains/Continents.txt, .*TerracedDesert.txt, .*Islands.txt.*--resources" "$work/err" ||
    fail "$sub with missing macros: $(cat "$work/err")"
done
[ -e "$work/lone/o.txt" ] || [ -e "$work/lone/o.png" ] || [ -e "$work/lone/o.glb" ] && fail "a failed load wrote an output"
expect 1 "$tool" info "$work/lone/Composite.txt"
grep -q '^module: none (.*3 macro files not found' "$work/out" || fail "info verdict with missing macros: $(cat "$work/out")"

# render: a PNG of the requested size.
expect 0 "$tool" render "$src/content/terrains/Canyons.txt" --out "$work/c.png" --size 64x32
[ "$(head -c 8 "$work/c.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "render did not write a PNG"
[ "$(od -An -tu1 -j16 -N8 "$work/c.png" | tr -s ' ')" = " 0 0 0 64 0 0 0 32" ] || fail "render wrote another size"

# render says what it wrote in one line, and a log file gets no carriage-return updates.
grep -q "^terrain-tool render: wrote 64x32 pixels to $work/c.png in [0-9.]* s ([0-9]* threads)$" "$work/err" ||
  fail "render summary: $(cat "$work/err")"
# (a flat document: a picture as large as the one that draws a bar, without the terrain's cost)
printf '{"nodes":[{"class":"GeneratorNode","type":"CONST","constValue":0.1},{"class":"OutputNode","inputs":[0]}]}' >"$work/flat.json"
expect 0 "$tool" build "$work/flat.json" "$work/flat.txt"
expect 0 "$tool" render "$work/flat.txt" --out "$work/t.png" --size 1024x1024 --threads 2
grep -q "(2 threads)" "$work/err" || fail "render --threads: $(cat "$work/err")"
grep -q $'\r' "$work/err" && fail "render wrote progress updates to a file"
# On a terminal (script's pseudo-terminal) the bar is redrawn in place.
if command -v script >/dev/null; then
  script -qec "'$tool' render '$work/flat.txt' --out '$work/t.png' --size 1024x1024" /dev/null >"$work/tty" 2>&1
  grep -q $'\r\\[####' "$work/tty" || fail "render drew no bar on a terminal: $(od -c "$work/tty" | head -3)"
fi

# Limits of the numeric flags: out of range, not a number or not finite is bad usage (exit 2).
islands="$src/content/terrains/Islands.txt"
while read -r sub flags; do
  case $sub in
    render) expect 2 "$tool" render "$islands" --out "$work/l.png" $flags ;;
    mesh) expect 2 "$tool" mesh "$islands" --out "$work/l.glb" $flags ;;
    *) expect 2 "$tool" "$sub" "$islands" $flags </dev/null ;;
  esac
  [ -e "$work/l.png" ] || [ -e "$work/l.glb" ] && fail "$sub $flags wrote an output"
done <<'CASES'
mesh --resolution 100000
mesh --resolution 1
mesh --subdivisions 1000
mesh --subdivisions 0
mesh --subdivisions 64 --resolution 64
mesh --max-lod 20 --lod-target 0,11,0
mesh --radius inf
mesh --radius 0
mesh --height-variation nan
mesh --lod-target nan,nan,nan
mesh --lod-target 1,2
mesh --lod-distance 1e30 --lod-target 0,11,0
mesh --threads 65
mesh --max-vertices 16777217
mesh --subdivisions 4 --resolution 16 --max-vertices 1000
render --size 4294967396x50
render --size 16384x16384
render --size 0x5
render --size 5x-5
render --threads 0
eval --seed nan
eval --frequency-scale inf
resave --seed 1e30
CASES
expect 0 "$tool" mesh --help
for limit in "2 - 1024" "1 - 64" "1 - 12" "0.001 to 1e+06" "1 - 16777216"; do
  grep -q -- "$limit" "$work/out" || fail "mesh --help does not state the limit $limit"
done
# A refinement too large for the vertex budget ends at once with its reason.
expect 1 "$tool" mesh "$islands" --out "$work/l.glb" --lod-target 0,11,0 --lod-distance 1e9 --max-lod 12 \
  --resolution 8 --max-vertices 20000
grep -q "refinement needs more than 20000 vertices" "$work/err" || fail "refinement budget: $(cat "$work/err")"
[ -e "$work/l.glb" ] && fail "a run over its budget wrote an output"

# Outputs: a failed write leaves what was there whole and says why (exit 1); a target that is not
# a regular file is never replaced, truncated or unlinked.
printf 'old' >"$work/keep"
mkdir -p "$work/adir"
for sub in build resave render mesh; do
  run_to() {
    case $sub in
      build) "$tool" build "$src/content/terrains/src/Islands.json" "$1" ;;
      resave) "$tool" resave "$islands" "$1" ;;
      render) "$tool" render "$islands" --out "$1" --size 256x128 ;;
      mesh) "$tool" mesh "$islands" --out "$1" --resolution 16 ;;
    esac
  }
  expect 1 run_to "$work/missing/dir/out"
  grep -q "No such file or directory" "$work/err" || fail "$sub into a missing folder: $(cat "$work/err")"
  expect 1 run_to "$work/adir"
  [ -d "$work/adir" ] || fail "$sub replaced a directory"
  grep -q "is a directory" "$work/err" || fail "$sub onto a directory: $(cat "$work/err")"
  expect 1 run_to /dev/full
  [ -c /dev/full ] || fail "$sub removed /dev/full"
  grep -q "not a regular file" "$work/err" || fail "$sub onto /dev/full: $(cat "$work/err")"
  ln -sf "$work/keep" "$work/link"
  expect 1 run_to "$work/link"
  [ -L "$work/link" ] && [ "$(cat "$work/keep")" = old ] || fail "$sub wrote through or over a link"
  # A full disk, as a file size limit: the old file stays whole.
  expect 0 run_to "$work/full.$sub"
  cp "$work/full.$sub" "$work/before.$sub"
  # (stderr through a pipe: the limit applies to files only)
  err=$( (trap '' XFSZ; ulimit -f 0; run_to "$work/full.$sub" 2>&1 >/dev/null; echo "exit $?") | tail -2)
  [[ "$err" == *"write failed: File too large"*"exit 1" ]] || fail "$sub on a full disk: $err"
  cmp -s "$work/full.$sub" "$work/before.$sub" || fail "$sub on a full disk damaged the old file"
  ls -a "$work" | grep -q "\.full\.$sub\.tmp" && fail "$sub left its temporary file behind"
done
[ "$(cat "$work/keep")" = old ] || fail "an output touched an unrelated file"
# Standard output that cannot be written is a failure too.
for sub in info dump eval; do
  "$tool" "$sub" "$islands" >/dev/full 2>"$work/err" <<<"0 1 0"
  rc=$?
  [ "$rc" -eq 1 ] || fail "$sub into /dev/full: exit $rc"
  grep -q "cannot write standard output: No space left on device" "$work/err" || fail "$sub into /dev/full: $(cat "$work/err")"
done

# Bad files: exit 1, one line naming the file and the reason.
head -c 100 "$src/content/terrains/Islands.txt" >"$work/cut.txt"
expect 1 "$tool" info "$work/cut.txt"
grep -q "cut.txt: Terrain Module file could not be loaded. .*truncated at byte 100" "$work/err" || fail "truncated file: $(cat "$work/err")"
printf 'hello' >"$work/text.txt"
for sub in info dump eval resave render mesh; do
  case $sub in
    resave) expect 1 "$tool" resave "$work/text.txt" "$work/o.txt" </dev/null ;;
    render) expect 1 "$tool" render "$work/text.txt" --out "$work/o.png" ;;
    mesh) expect 1 "$tool" mesh "$work/text.txt" --out "$work/o.glb" ;;
    *) expect 1 "$tool" "$sub" "$work/text.txt" </dev/null ;;
  esac
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$sub on a bad file printed $(wc -l <"$work/err") lines"
  grep -q "not a serialization stream" "$work/err" || fail "$sub on a bad file: $(cat "$work/err")"
done
expect 1 "$tool" dump "$work/missing.txt"
grep -q "missing.txt: no such file" "$work/err" || fail "missing file: $(cat "$work/err")"
for sub in info dump; do
  expect 1 "$tool" "$sub" "$work/adir"
  grep -q "adir: is a directory" "$work/err" || fail "$sub on a directory: $(cat "$work/err")"
done
printf '{"nodes":[{"class":"Rock"}]}' >"$work/rock.json"
expect 1 "$tool" build "$work/rock.json" "$work/rock.txt"
grep -q 'nodes\[0\].class' "$work/err" || fail "bad JSON class: $(cat "$work/err")"

[ "$failures" -eq 0 ] && echo "terrain-tool: all checks passed"
exit $((failures > 0))
