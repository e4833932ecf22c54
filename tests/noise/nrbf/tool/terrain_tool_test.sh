#!/usr/bin/env bash
# CLI test of terrain-tool: help, usage errors, build/dump round trip, info, eval, resave, render,
# and clear failures for bad files. Usage: terrain_tool_test.sh TOOL SOURCE_DIR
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
for sub in info dump build eval resave render; do
  expect 0 "$tool" "$sub" --help
  grep -q "$sub" "$work/out" || fail "$sub --help does not describe $sub"
done

# Bad usage: exit 2 with one line naming the problem.
expect 2 "$tool"
expect 2 "$tool" frobnicate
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

# A document without a module prints "none"; the macro composite resolves with --resources.
printf '{"nodes":[{"class":"OutputNode"}]}' >"$work/empty.json"
expect 0 "$tool" build "$work/empty.json" "$work/empty.txt"
expect 0 "$tool" eval "$work/empty.txt" <"$work/points"
[ "$(sort -u "$work/out")" = "none" ] || fail "a document without module does not print none"
expect 0 "$tool" eval "$src/content/terrains/Composite.txt" --resources "$src/content" <"$work/points"
grep -q "MacroNode" "$work/err" && fail "composite macros did not resolve: $(cat "$work/err")"
cp "$work/out" "$work/composite"
# Without --resources the root is FILE's path up to its last Resources/ ...
mkdir -p "$work/Game/Assets/Resources/terrains"
cp "$src"/content/terrains/*.txt "$work/Game/Assets/Resources/terrains/"
expect 0 "$tool" eval "$work/Game/Assets/Resources/terrains/Composite.txt" <"$work/points"
cmp -s "$work/out" "$work/composite" || fail "macros under Resources/ did not resolve: $(cat "$work/err")"
# ... else FILE's own folder, where these macro paths name nothing: each macro contributes 0.
expect 0 "$tool" eval "$src/content/terrains/Composite.txt" <"$work/points"
grep -q "MacroNode: Terrain module could not be loaded from Assets/Resources/terrains/Continents.txt" "$work/err" ||
  fail "missing macro files are not reported: $(cat "$work/err")"

# render: a PNG of the requested size.
expect 0 "$tool" render "$src/content/terrains/Canyons.txt" --out "$work/c.png" --size 64x32
[ "$(head -c 8 "$work/c.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "render did not write a PNG"
[ "$(od -An -tu1 -j16 -N8 "$work/c.png" | tr -s ' ')" = " 0 0 0 64 0 0 0 32" ] || fail "render wrote another size"

# Bad files: exit 1, one line naming the file and the reason.
head -c 100 "$src/content/terrains/Islands.txt" >"$work/cut.txt"
expect 1 "$tool" info "$work/cut.txt"
grep -q "cut.txt: Terrain Module file could not be loaded. .*truncated at byte 100" "$work/err" || fail "truncated file: $(cat "$work/err")"
printf 'hello' >"$work/text.txt"
for sub in info dump eval resave render; do
  case $sub in
    resave) expect 1 "$tool" resave "$work/text.txt" "$work/o.txt" </dev/null ;;
    render) expect 1 "$tool" render "$work/text.txt" --out "$work/o.png" ;;
    *) expect 1 "$tool" "$sub" "$work/text.txt" </dev/null ;;
  esac
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$sub on a bad file printed $(wc -l <"$work/err") lines"
  grep -q "not a serialization stream" "$work/err" || fail "$sub on a bad file: $(cat "$work/err")"
done
expect 1 "$tool" dump "$work/missing.txt"
printf '{"nodes":[{"class":"Rock"}]}' >"$work/rock.json"
expect 1 "$tool" build "$work/rock.json" "$work/rock.txt"
grep -q 'nodes\[0\].class' "$work/err" || fail "bad JSON class: $(cat "$work/err")"

[ "$failures" -eq 0 ] && echo "terrain-tool: all checks passed"
exit $((failures > 0))
