#!/usr/bin/env bash
# The bake of a sky's image-based light beside GIMP opening the same sky. Ours:
# halvoren-cli export ibl from a cube of 1024-texel RGBA32F faces (read, a 256-texel first
# specular level and five rougher ones at 256 GGX samples a texel, the nine coefficients, the
# glTF and its 36 PNG written). GIMP's: the same sky as a 4096 x 2048 float EXR, opened in
# batch mode; GIMP's start and quit are taken out by timing, in each round, a session that
# opens nothing. Rounds alternate ours and GIMP's, all on the same processors; the script
# prints the min and median of each, their ratio and the load average.
#
# Usage: bench/ibl_bake_vs_gimp.sh [BUILD_DIR] [ROUNDS] [CPUS]
#        (default: build/release, 7, every processor; CPUS as taskset -c takes them)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
rounds=${2:-7}
cpus=${3:-0-$(($(nproc) - 1))}
cli=$build/tools/cli/halvoren-cli
sky=$build/bench/cube_maps/make_bench_sky
console=$(command -v gimp-console-2.10 || command -v gimp-console || true)
if [ ! -x "$cli" ] || [ ! -x "$sky" ] || [ -z "$console" ]; then
  echo "needs GIMP 2.10 and the release preset: cmake --preset release &&" \
    "cmake --build --preset release --target halvoren-cli make_bench_sky" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home GIMP2_DIRECTORY=$work/gimp XDG_CONFIG_HOME=$work/home/.config
export XDG_CACHE_HOME=$work/home/.cache XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
"$sky" "$work"
mkdir -p "$work/out"
pinned() { taskset -c "$cpus" "$@"; }
gimp() { pinned "$console" -i -d -f --batch-interpreter plug-in-script-fu-eval "$@" -b '(gimp-quit 0)'; }
gimp >/dev/null 2>&1 # GIMP sets up its folder on its first start
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.0f\n", (b - a) * 1000 }'; }

: >"$work/ours.times" && : >"$work/gimp.times"
for round in $(seq "$rounds"); do
  start=$(now)
  pinned "$cli" export ibl "$work/sky.ktx2" "$work/out/sky.gltf" >/dev/null
  since "$start" >>"$work/ours.times"
  start=$(now)
  gimp -b '(gimp-message "empty")' >/dev/null 2>&1
  empty=$(since "$start")
  start=$(now)
  gimp -b "(gimp-image-delete (car (gimp-file-load RUN-NONINTERACTIVE \"$work/sky.exr\" \"sky.exr\")))" \
    >"$work/gimp.log" 2>&1
  loaded=$(since "$start")
  echo $((loaded - empty)) >>"$work/gimp.times"
  echo "round $round: ours $(tail -n 1 "$work/ours.times") ms, GIMP's open $((loaded - empty)) ms"
done
stats() { sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%d %d", v[1], (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
read -r oursMin oursMedian <<<"$(stats "$work/ours.times")"
read -r gimpMin gimpMedian <<<"$(stats "$work/gimp.times")"
echo "on processors $cpus, $rounds rounds:"
echo "  halvoren-cli export ibl (1024 cube, 256 x 6 levels, SH9):  min $oursMin ms, median $oursMedian ms"
echo "  GIMP opening the same sky as a 4096 x 2048 EXR:           min $gimpMin ms, median $gimpMedian ms"
awk -v a="$oursMedian" -v b="$gimpMedian" 'BEGIN { printf "  ours / GIMP (medians): %.2f\n", a / b }'
echo "  load average: $(cut -d' ' -f1-3 /proc/loadavg)"
