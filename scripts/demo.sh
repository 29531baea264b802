#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demonstration station: the
# simulator plays its equipment on a pseudo-terminal and the station polls it. With
# a display ($DISPLAY or $WAYLAND_DISPLAY) the desktop application `korval` shows
# its screens and log; without one the station service prints its event log and,
# every 10 seconds, its register values. Values
# arrive at once; the battery voltage rises over its limit and falls back within a
# minute, and the mains failure comes and goes every 30 seconds. The station's
# programs print on the console: the start-up report (appended to
# build/demo/home/daily-report.txt) and the mains failure procedure. It stops after
# KORVAL_DEMO_SECONDS (default 90) or at Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVAL_TESTS=OFF -DKORVAL_BENCH=OFF >/dev/null
cmake --build build/demo -j "$(nproc)"

export KORVAL_HOME=${KORVAL_HOME:-$(pwd)/build/demo/home}
tools=$(pwd)/build/demo/tools
$tools/korval-station check examples/demo.stn
$tools/korval-station scl examples/report.scl
$tools/korval-images list examples/demo.korval-images

run=$(mktemp -d)
$tools/korval-sim examples/demo.sim --link "$run/equipment" --control "$run/control" >/dev/null &
simulator=$!
trap 'kill $simulator 2>/dev/null; wait $simulator 2>/dev/null; rm -rf "$run"' EXIT
for _ in $(seq 50); do [[ -e $run/equipment ]] && break; sleep 0.1; done
echo "Simulator on $run/equipment; raise the mains failure with:"
echo "  echo 'set MAINS_FAIL 1' | nc -UN $run/control"
# The station runs in KORVAL_HOME, where the report program's relative file lands.
station=$(pwd)/examples/demo.stn
images=$(pwd)/examples/demo.korval-images
app=$(pwd)/build/demo/src/app/korval
mkdir -p "$KORVAL_HOME" && cd "$KORVAL_HOME"
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && -x $app ]]; then
  # With a display: the desktop application, its event log and image library set
  # beforehand so that a first start does not stop to ask for them.
  settings() { $tools/korval-station settings "$@"; }
  settings get Settings LogFile >/dev/null 2>&1 || settings set --text Settings LogFile "$KORVAL_HOME/korval.log"
  settings get Settings ImageLib >/dev/null 2>&1 || settings set --text Settings ImageLib "$images"
  timeout -s TERM "${KORVAL_DEMO_SECONDS:-90}" \
    "$app" --device "EQUIPMENT=$run/equipment" "$station" || [[ $? == 124 ]]
else
  timeout -s INT "${KORVAL_DEMO_SECONDS:-90}" \
    $tools/korval-station serve --device "EQUIPMENT=$run/equipment" --watch 10 "$station" || [[ $? == 124 ]]
fi
