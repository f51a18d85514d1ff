#!/usr/bin/env bash
# Builds the bitmap fuzz target (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs it over the seed corpus for a number of seconds.
# usage: fuzz/run.sh [seconds=60] [build-folder=build-fuzz]
# Findings land in <build-folder>/artifacts/; the exit status is non-zero when there are any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-$root/build-fuzz}

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2

# New inputs go to a working corpus in the build folder; the committed seeds stay as they are.
mkdir -p "$build/corpus-work" "$build/artifacts"
"$build/fuzz_bmp" -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=3072 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
  "$build/corpus-work" "$root/fuzz/corpus"
