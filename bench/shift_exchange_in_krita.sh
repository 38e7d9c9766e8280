#!/usr/bin/env bash
# One shift exchange of a 1920 x 1080 canvas on 1024-pixel faces through Halvoren's Krita
# plug-in (Krita run offscreen by kritarunner), beside the same exchange through
# halvoren-filterhost on the same picture, alternating round by round in one Krita session
# (shift_exchange_in_krita.py). halvoren-cli serve is the editor for both. Everything runs
# pinned to one processor, so that the two are measured alike on a busy machine; the load
# average is printed with the figures.
#
# Usage: bench/shift_exchange_in_krita.sh [BUILD_DIR] [ROUNDS] [CPU]
#        (default: build/release, 9 rounds, processor 0)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
rounds=${2:-9}
cpu=${3:-0}
cli=$build/tools/cli/halvoren-cli
host=$build/tools/filterhost/halvoren-filterhost
runner=$(command -v kritarunner || true)
if [ ! -x "$cli" ] || [ ! -x "$host" ] || [ -z "$runner" ]; then
  echo "needs Krita (kritarunner) and the release preset: cmake --preset release && cmake --build --preset release" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A private link, settings and Krita home.
export HALVOREN_LINK_NAME="HalvorenBenchKrita$$"
export HALVOREN_CONFIG_HOME=$work/user HALVOREN_CONFIG_DIRS=$build/etc/xdg TMPDIR=$work
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_DATA_HOME=$work/home/.local/share QT_QPA_PLATFORM=offscreen
export PYTHONPATH=$root/bench:$build/krita/pykrita
mkdir -p "$HOME" "$HALVOREN_CONFIG_HOME/Ortlan/Halvoren"
cat >"$work/paint" <<EOF
#!/usr/bin/env bash
exec "$runner" -s shift_exchange_in_krita -f measure "\$1" "$rounds" "$host" \\
  "$build/plugins/8bf/HalvorenLeft.8bf" "$work/report.json" >"$work/krita.log" 2>&1
EOF
chmod +x "$work/paint"
printf '{ "PaintApp": "%s", "PluginPath": "%s" }\n' "$work/paint" "$build/plugins/8bf" \
  >"$HALVOREN_CONFIG_HOME/Ortlan/Halvoren/settings.json"
"$cli" convert @default "$work/pano.wrl" --to vrml-png --face-size 1024 >/dev/null

# Paint this view once; serve (and Krita, its child) run on the one processor.
coproc SERVE { taskset -c "$cpu" "$cli" serve "$work/pano_FR.png"; }
echo "paint 1920x1080" >&"${SERVE[1]}"
while read -r line <&"${SERVE[0]}"; do
  case $line in
  error*) echo "serve: $line" >&2; break ;;
  "event show") [ -s "$work/report.json" ] && break ;;
  esac
done
echo quit >&"${SERVE[1]}"
wait "$SERVE_PID" || true
if [ ! -s "$work/report.json" ]; then
  echo "Krita wrote no figures:" >&2
  cat "$work/krita.log" >&2
  exit 1
fi
/usr/bin/python3 - "$work/report.json" "$cpu" <<'EOF'
import json, statistics, sys
report = json.load(open(sys.argv[1]))
bridge = [t * 1000 for t in report["bridge"]]
host = [t * 1000 for t in report["host"]]
print("one shift exchange, %d x %d canvas, 1024-pixel faces, %d alternating rounds, "
      "pinned to processor %s:" % (report["size"][0], report["size"][1], len(bridge), sys.argv[2]))
print("  through Krita's bridge:  min %6.1f ms  median %6.1f ms"
      % (min(bridge), statistics.median(bridge)))
print("  halvoren-filterhost:     min %6.1f ms  median %6.1f ms"
      % (min(host), statistics.median(host)))
print("  bridge / host:           min %.2fx  median %.2fx"
      % (min(bridge) / min(host), statistics.median(bridge) / statistics.median(host)))
print("  load average (1, 5, 15 min) before: %.2f %.2f %.2f, after: %.2f %.2f %.2f"
      % tuple(report["load"][0] + report["load"][1]))
if report["said"]:
    print("  the runs said: " + " | ".join(report["said"]))
EOF
