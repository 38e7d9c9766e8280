#!/usr/bin/env bash
# The sphere and cylinder conversions beside ffmpeg's v360 filter (interp=linear): output
# megapixels per second on one thread and on all threads, and the PSNR of a sphere → cube →
# sphere round trip on a latitude/longitude grid with fine noise. ffmpeg is timed as a
# command on one still (what converting a panorama costs with it) and per further frame of
# a stream (its tables built once). Without ffmpeg only Halvoren's figures are shown.
#
# Usage: bench/conversions_vs_ffmpeg.sh [BUILD_DIR]     (default: build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
bench=$build/bench/geometry/bench_conversions
quality=$build/bench/geometry/conversion_quality
if [ ! -x "$bench" ] || [ ! -x "$quality" ]; then
  echo "first build the release preset: cmake --preset release && cmake --build --preset release" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== Halvoren"
"$bench" --benchmark_min_time=1 | tee "$work/ours.txt"
ours() { # the Mpix/s figure of one benchmark, with the AVX2 kernel the program takes
  awk -v name="$1/kernel:2/real_time" '$1 == name {
    for (i = 2; i <= NF; ++i) if ($i ~ /^Mpix\/s=/) { sub(/^Mpix\/s=/, "", $i); sub(/\/s$/, "", $i); print $i } }' \
    "$work/ours.txt"
}

"$quality" picture "$work/e8192.ppm" 8192
"$quality" picture "$work/e4096.ppm" 4096
ourPsnr=$("$quality" roundtrip "$work/e4096.ppm" "$work/ours_rt.ppm")

filters=$(command -v ffmpeg >/dev/null 2>&1 && ffmpeg -hide_banner -filters 2>/dev/null || true)
if ! grep -q ' v360 ' <<<"$filters"; then
  echo
  echo "round trip sphere -> cube -> sphere, 4096 x 2048: Halvoren ${ourPsnr} dB"
  echo "ffmpeg with the v360 filter is not installed: no comparison"
  exit 0
fi

seconds() { # seconds that one ffmpeg command takes, the better of two runs
  local best="" start end took
  for _ in 1 2; do
    start=$(date +%s.%N)
    ffmpeg -v error -y "$@" >/dev/null
    end=$(date +%s.%N)
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    best=$(awk -v a="$best" -v b="$took" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}
rate() { awk -v p="$1" -v s="$2" 'BEGIN { printf "%.1f", p / s / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

# One conversion with ffmpeg: the still on one thread and on all, and the cost of each
# further frame on one thread (seven frames less one, over six).
row() { # name, our benchmark (one thread), our benchmark (all), output pixels, input, filter
  local name=$1 one=$2 all=$3 pixels=$4 input=$5 filter=$6
  local single many frames7 frames1 perFrame
  single=$(seconds -i "$input" -vf "$filter" -threads 1 -filter_threads 1 -frames:v 1 "$work/out.ppm")
  many=$(seconds -i "$input" -vf "$filter" -frames:v 1 "$work/out.ppm")
  frames1=$(seconds -loop 1 -i "$input" -vf "$filter" -threads 1 -filter_threads 1 -frames:v 1 -f null -)
  frames7=$(seconds -loop 1 -i "$input" -vf "$filter" -threads 1 -filter_threads 1 -frames:v 7 -f null -)
  perFrame=$(awk -v a="$frames1" -v b="$frames7" 'BEGIN { printf "%.3f", (b - a) / 6 }')
  local o1 oa f1 fa ff
  o1=$(ours "$one")
  oa=$(ours "$all")
  f1=$(rate "$pixels" "$single")
  fa=$(rate "$pixels" "$many")
  ff=$(rate "$pixels" "$perFrame")
  printf '%-34s %9.1f %9.1f %10s %10s %10s %8sx %8sx %8sx\n' "$name" "$o1" "$oa" "$f1" "$ff" "$fa" \
    "$(ratio "$o1" "$f1")" "$(ratio "$o1" "$ff")" "$(ratio "$oa" "$fa")"
}

ffmpeg -v error -y -i "$work/e8192.ppm" -vf v360=e:c6x1:interp=linear:w=12288:h=2048 "$work/c2048.ppm"
ffmpeg -v error -y -i "$work/e4096.ppm" -vf v360=e:c6x1:interp=linear:w=6144:h=1024 "$work/c1024.ppm"
# A cylinder 8192 x 2048 whose rows at the horizon are as high as its columns are wide.
ffmpeg -v error -y -i "$work/e8192.ppm" -vf v360=e:cylindrical:interp=linear:w=8192:h=2048:v_fov=76.3 \
  "$work/y8192.ppm"

echo
echo "== Output megapixels per second (ffmpeg: still = one command on one picture, frame = each further frame)"
printf '%-34s %9s %9s %10s %10s %10s %9s %9s %9s\n' "conversion" "ours 1t" "ours all" \
  "ff still" "ff frame" "ff all" "1t/still" "1t/frame" "all/all"
row "sphere 8192 x 4096 to faces 2048" "sphereToCubeBench/width:8192/threads:1" \
  "sphereToCubeBench/width:8192/threads:0" $((6 * 2048 * 2048)) "$work/e8192.ppm" \
  v360=e:c6x1:interp=linear:w=12288:h=2048
row "sphere 4096 x 2048 to faces 1024" "sphereToCubeBench/width:4096/threads:1" \
  "sphereToCubeBench/width:4096/threads:0" $((6 * 1024 * 1024)) "$work/e4096.ppm" \
  v360=e:c6x1:interp=linear:w=6144:h=1024
row "faces 2048 to sphere 8192 x 4096" "cubeToSphereBench/width:8192/threads:1" \
  "cubeToSphereBench/width:8192/threads:0" $((8192 * 4096)) "$work/c2048.ppm" \
  v360=c6x1:e:interp=linear:w=8192:h=4096
row "faces 1024 to sphere 4096 x 2048" "cubeToSphereBench/width:4096/threads:1" \
  "cubeToSphereBench/width:4096/threads:0" $((4096 * 2048)) "$work/c1024.ppm" \
  v360=c6x1:e:interp=linear:w=4096:h=2048
row "cylinder 8192 x 2048 to faces 2048" "cylinderToCubeBench/width:8192/threads:1" \
  "cylinderToCubeBench/width:8192/threads:0" $((6 * 2048 * 2048)) "$work/y8192.ppm" \
  v360=cylindrical:c6x1:interp=linear:w=12288:h=2048:ih_fov=360:iv_fov=76.3

ffmpeg -v error -y -i "$work/c1024.ppm" -vf v360=c6x1:e:interp=linear:w=4096:h=2048 "$work/ff_rt.ppm"
ffPsnr=$("$quality" psnr "$work/e4096.ppm" "$work/ff_rt.ppm")
echo
echo "== Round trip sphere -> cube -> sphere, 4096 x 2048, PSNR against the original"
echo "Halvoren ${ourPsnr} dB, ffmpeg v360 interp=linear ${ffPsnr} dB"
