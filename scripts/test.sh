#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit tests in a normal
# build (warnings are errors), a short run of each fuzz target under ASan and UBSan,
# the benchmarks once, the unit tests again under ASan and UBSan, and the tests of
# the threaded subsystems and the tools under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/install-deps.sh

section() { printf '\n=== %s ===\n' "$*"; }

section "normal build"
cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVAL_WERROR=ON >/dev/null
cmake --build build/ci -j "$jobs"

section "unit tests"
# The desktop application's tests open real windows: they run under an X server,
# one for the whole run. -noreset: a server that resets when its last client
# leaves refuses the test program that connects meanwhile.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir build/ci --output-on-failure -j "$jobs"

section "fuzz targets (ASan + UBSan)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVAL_FUZZ=ON -DKORVAL_SANITIZE=ON -DKORVAL_TESTS=OFF -DKORVAL_BENCH=OFF -DKORVAL_APP=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"
fuzz_seconds=${KORVAL_FUZZ_SECONDS:-60}
targets=(build/fuzz/fuzz/fuzz_*)
per_target=$(( fuzz_seconds / ${#targets[@]} ))
((per_target >= 10)) || per_target=10
for target in "${targets[@]}"; do
  name=${target##*/fuzz_}
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "$name: ${per_target}s"
  (cd "$work" && "$root/$target" -max_total_time="$per_target" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=0 "$work" 2>&1 | tail -n 3)
  rm -rf "$work"
done

section "benchmarks"
for bench in build/ci/bench/bench_*; do
  "$bench" --benchmark_min_time=0.2
done

section "unit tests under ASan + UBSan"
# The core and the tools; the desktop application's tests run in the normal build.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVAL_SANITIZE=ON -DKORVAL_BENCH=OFF -DKORVAL_APP=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

section "threaded subsystems under ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVAL_TSAN=ON -DKORVAL_BENCH=OFF -DKORVAL_APP=OFF >/dev/null
threaded=(serial drivers registers log users scl runtime uplink remote mqtt tools)
cmake --build build/tsan -j "$jobs" --target "${threaded[@]/%/_tests}"
for subsystem in "${threaded[@]}"; do
  KORVAL_TEST_DATA="$root" TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    "build/tsan/tests/${subsystem}_tests" --gtest_brief=1
done
