#!/usr/bin/env bash
# One whole shift exchange of a canvas (1920 x 1080 unless told) on 1024-pixel faces inside
# GIMP, from the filter's start to GIMP holding the new view (HalvorenLeft through its
# procedure in GIMP's batch mode, run by halvoren-gimp's extension), beside the same exchange
# through halvoren-filterhost (its start, the canvas file read, the exchange, the result
# written). halvoren-cli serve is the editor in both, with its paint-back and render. GIMP's
# own start is taken out by timing a GIMP session of one run and one of 1 + RUNS runs; each
# host run is timed alone. Every process is pinned to the same processors (taskset), and the
# two sides alternate for ROUNDS rounds; the figures are the minimum and median of the
# rounds' means, with the load average before and after.
#
# Usage: bench/shift_exchange_in_gimp.sh [BUILD_DIR] [RUNS] [ROUNDS] [SIZE] [CPUS]
#   (default: build/release, 5, 7, 1920x1080, 2-5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
runs=${2:-5}
rounds=${3:-7}
size=${4:-1920x1080}
cpus=${5:-2-5}
cli=$build/tools/cli/halvoren-cli
host=$build/tools/filterhost/halvoren-filterhost
plugin=$build/gimp/halvoren-gimp
console=$(command -v gimp-console-2.10 || command -v gimp-console || true)
if [ ! -x "$cli" ] || [ ! -x "$host" ] || [ ! -x "$plugin" ] || [ -z "$console" ]; then
  echo "needs GIMP 2.10 and the release preset: cmake --preset release && cmake --build --preset release" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A private link, settings, GIMP folder and home.
export HALVOREN_LINK_NAME="HalvorenBenchGimp$$"
export HALVOREN_CONFIG_HOME=$work/user HALVOREN_CONFIG_DIRS=$build/etc/xdg TMPDIR=$work
export HOME=$work/home GIMP2_DIRECTORY=$work/gimp XDG_CONFIG_HOME=$work/home/.config
export XDG_CACHE_HOME=$work/home/.cache XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME" "$HALVOREN_CONFIG_HOME/Ortlan/Halvoren"
gimp() { "$console" -i -d -f --batch-interpreter plug-in-script-fu-eval "$@" -b '(gimp-quit 0)'; }
gimp >/dev/null 2>&1 # GIMP sets up its folder on its first start
mkdir -p "$GIMP2_DIRECTORY/plug-ins/halvoren-gimp"
ln -s "$plugin" "$GIMP2_DIRECTORY/plug-ins/halvoren-gimp/halvoren-gimp"
gimp >/dev/null 2>&1 # and registers halvoren-gimp's procedures on the next

cat >"$work/bench.scm" <<'EOF'
(define (turn-left canvas count)
  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE canvas canvas)))
         (drawable (car (gimp-image-get-active-drawable image))))
    (let loop ((left count))
      (when (> left 0)
        (plug-in-halvoren-rotate-left RUN-NONINTERACTIVE image drawable 1005)
        (loop (- left 1))))
    (gimp-image-delete image)))
EOF
# The paint program: GIMP, or halvoren-filterhost on a copy of the canvas, as $work/mode says.
cat >"$work/paint" <<EOF
#!/usr/bin/env bash
read -r kind count <"$work/mode"
if [ "\$kind" = gimp ]; then
  start=\$(date +%s.%N)
  "$console" -i -d -f --batch-interpreter plug-in-script-fu-eval \\
    -b "(begin (load \"$work/bench.scm\") (turn-left \"\$1\" \$count))" -b '(gimp-quit 0)' \\
    >>"$work/gimp.log" 2>&1
  echo "\$(date +%s.%N) \$start" >>"$work/times"
else
  cp "\$1" "$work/work.bmp"
  for _ in \$(seq "\$count"); do
    start=\$(date +%s.%N)
    "$host" "$build/plugins/8bf/HalvorenLeft.8bf" "$work/work.bmp" >>"$work/host.log" 2>&1
    echo "\$(date +%s.%N) \$start" >>"$work/times"
  done
fi
EOF
chmod +x "$work/paint"
printf '{ "PaintApp": "%s", "PluginPath": "%s" }\n' "$work/paint" "$build/plugins/8bf" \
  >"$HALVOREN_CONFIG_HOME/Ortlan/Halvoren/settings.json"
"$cli" convert @default "$work/pano.wrl" --to vrml-png --face-size 1024 >/dev/null

# Paint this view once with the paint program of that mode; serve ends when it has ended.
session() {
  echo "$1 $2" >"$work/mode"
  : >"$work/times"
  # The paint program and everything it starts inherit the processors.
  coproc SERVE { taskset -c "$cpus" "$cli" serve "$work/pano_FR.png"; }
  local line
  echo "paint $size" >&"${SERVE[1]}"
  while read -r line <&"${SERVE[0]}"; do
    case $line in
    "ok launched "*) ;;
    error*) echo "serve: $line" >&2; break ;;
    "event show") [ -s "$work/times" ] && break ;;
    esac
  done
  # Each run turned the view 45 degrees to the left: a run that failed would be timed too.
  echo status >&"${SERVE[1]}"
  while read -r line <&"${SERVE[0]}"; do
    case $line in
    "ok "*heading=*)
      local heading=${line#*heading=}
      heading=${heading%% *}
      if [ "$heading" != $(((360 - 45 * $2 % 360) % 360)) ]; then
        echo "the $2 runs of $1 left the view at heading $heading" >&2
        exit 1
      fi
      break ;;
    esac
  done
  echo quit >&"${SERVE[1]}"
  wait "$SERVE_PID" || true
}
elapsed() { awk '{ total += $1 - $2 } END { printf "%.1f", total * 1000 / NR }' "$work/times"; }

load() { cut -d' ' -f1-3 /proc/loadavg; }
stats() { sort -n | awk '{ v[NR] = $1 } END { printf "min %.1f ms, median %.1f ms", v[1], v[int((NR + 1) / 2)] }'; }
echo "load average before: $(load)"
: >"$work/gimp.rounds"
: >"$work/host.rounds"
for round in $(seq "$rounds"); do
  session gimp 1
  one=$(elapsed)
  session gimp $((runs + 1))
  many=$(elapsed)
  awk -v a="$one" -v b="$many" -v n="$runs" 'BEGIN { printf "%.1f\n", (b - a) / n }' \
    >>"$work/gimp.rounds"
  session host "$runs"
  echo "$(elapsed)" >>"$work/host.rounds"
  echo "round $round: GIMP $(tail -1 "$work/gimp.rounds") ms, host $(tail -1 "$work/host.rounds") ms" >&2
done
echo "load average after: $(load)"
echo "one shift exchange, $size canvas, 1024-pixel faces, processors $cpus, $rounds rounds of $runs:"
echo "  inside GIMP (halvoren-gimp):  $(stats <"$work/gimp.rounds")"
echo "  halvoren-filterhost:          $(stats <"$work/host.rounds")"
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
awk -v g="$(median "$work/gimp.rounds")" -v h="$(median "$work/host.rounds")" \
  'BEGIN { printf "  inside GIMP / halvoren-filterhost, medians: %.2f\n", g / h }'
