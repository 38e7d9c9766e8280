#!/usr/bin/env bash
# One whole shift exchange of a 1024 x 768 canvas on 1024-pixel faces inside GIMP, from the
# filter's start to GIMP holding the new view (halvoren-gimp running HalvorenLeft through its
# procedure in GIMP's batch mode), beside the same exchange through halvoren-filterhost (its
# start, the canvas file read, the exchange, the result written). halvoren-cli serve is the
# editor in both, with its paint-back and render. GIMP's own start is taken out by timing a
# GIMP session of one run and one of 1 + RUNS runs; each host run is timed alone.
#
# Usage: bench/shift_exchange_in_gimp.sh [BUILD_DIR] [RUNS]   (default: build/release, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
runs=${2:-10}
cli=$build/tools/cli/halvoren-cli
host=$build/filterhost/halvoren-filterhost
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
  coproc SERVE { "$cli" serve "$work/pano_FR.png"; }
  local line
  echo "paint 1024x768" >&"${SERVE[1]}"
  while read -r line <&"${SERVE[0]}"; do
    case $line in
    "ok launched "*) ;;
    error*) echo "serve: $line" >&2; break ;;
    "event show") [ -s "$work/times" ] && break ;;
    esac
  done
  echo quit >&"${SERVE[1]}"
  wait "$SERVE_PID" || true
}
elapsed() { awk '{ total += $1 - $2 } END { printf "%.1f", total * 1000 / NR }' "$work/times"; }

session gimp 1
one=$(elapsed)
session gimp $((runs + 1))
many=$(elapsed)
session host "$runs"
hostEach=$(elapsed)
gimpEach=$(awk -v a="$one" -v b="$many" -v n="$runs" 'BEGIN { printf "%.1f", (b - a) / n }')
echo "one shift exchange, 1024 x 768 canvas, 1024-pixel faces, mean of $runs:"
echo "  inside GIMP (halvoren-gimp):  $gimpEach ms   (a GIMP session of one run: $one ms)"
echo "  halvoren-filterhost:          $hostEach ms"
