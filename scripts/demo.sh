#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demonstration station.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVAL_TESTS=OFF -DKORVAL_BENCH=OFF >/dev/null
cmake --build build/demo -j "$(nproc)"

export KORVAL_HOME=${KORVAL_HOME:-$(pwd)/build/demo/home}
build/demo/tools/korval-station check examples/demo.stn
build/demo/tools/korval-station scl examples/report.scl
build/demo/tools/korval-images list examples/demo.korval-images
