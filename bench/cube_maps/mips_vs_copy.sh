#!/usr/bin/env bash
# The mip chain and the texel encoding of a cube of 2048-texel float faces (RGBA16F, RGBA32F),
# and the same written as a DDS file, beside copies of the texture's bytes: memcpy into
# memory touched before, an allocating copy of the texture (each image into fresh memory, as
# the made texture's are), and the bytes as one piece through the files' writer. Rounds
# alternate each copy and ours, all on the same processors; the script prints the min and
# median of each, their ratio and the load average.
#
# Usage: bench/cube_maps/mips_vs_copy.sh [BUILD_DIR] [ROUNDS] [CPUS]
#        (default: build/release, 7, every processor; CPUS as taskset -c takes them)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
rounds=${2:-7}
cpus=${3:-0-$(($(nproc) - 1))}
bench=$build/bench/cube_maps/bench_cube_maps
if [ ! -x "$bench" ]; then
  echo "needs the release preset: cmake --preset release &&" \
    "cmake --build --preset release --target bench_cube_maps" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of one benchmark: its mean real time an iteration in milliseconds.
once() {
  taskset -c "$cpus" "$bench" --benchmark_filter="^$1\$" --benchmark_min_time=1 \
    --benchmark_format=csv 2>/dev/null | awk -F, -v name="\"$1\"" '$1 == name { print $3 }'
}
stats() { sort -g "$1" | awk '{ v[NR] = $1 } END { printf "%.1f %.1f", v[1], (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "on processors $cpus, $rounds rounds, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for format in 0 1; do
  name=$([ "$format" = 0 ] && echo RGBA16F || echo RGBA32F)
  for pair in "copyTextureBytes makeTexture" "copyTexture makeTexture" \
    "writeTextureBytes exportDds"; do
    read -r copy ours <<<"$pair"
    : >"$work/copy" && : >"$work/ours"
    for _ in $(seq "$rounds"); do
      once "$copy/2048/$format/real_time" >>"$work/copy"
      once "$ours/2048/$format/real_time" >>"$work/ours"
    done
    read -r copyMin copyMedian <<<"$(stats "$work/copy")"
    read -r oursMin oursMedian <<<"$(stats "$work/ours")"
    printf "  %s %-18s min %7.1f ms, median %7.1f ms\n" "$name" "$copy" "$copyMin" "$copyMedian"
    printf "  %s %-18s min %7.1f ms, median %7.1f ms, ours / copy (medians) %.2f\n" "$name" \
      "$ours" "$oursMin" "$oursMedian" "$(awk -v a="$oursMedian" -v b="$copyMedian" 'BEGIN { print a / b }')"
  done
done
echo "  load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
