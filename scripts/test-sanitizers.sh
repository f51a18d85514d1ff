#!/usr/bin/env bash
# Builds the program and the whole test suite (GUI and end-to-end tests included) with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer and runs every test. Each
# report, from a test or from a program a test starts, is also written to
# <build>/sanitizer-reports/; any report fails the run, whatever the test made of it.
# usage: scripts/test-sanitizers.sh [build-folder=build-sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}

# The fuzz targets have their own sanitizer build (fuzz/run.sh); benchmarks are no tests.
# -O1 and line tables only: the reports keep their file and line, and the build takes about a third
# less compile time than -O2 with full debug information.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DTQ_SANITIZE=ON -DTQ_FUZZ_SMOKE=OFF -DTQ_BUILD_BENCH=OFF
cmake --build "$build"

reports=$(pwd)/$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"

status=0
ctest --test-dir "$build" --output-on-failure --timeout 600 -j2 || status=1
if [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "==== $report"
    cat "$report"
  done
  echo "sanitizer reports: $(ls "$reports" | wc -l)" >&2
  status=1
fi
exit $status
