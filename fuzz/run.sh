#!/usr/bin/env bash
# Builds every fuzz target (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each over its seed corpus for a number of seconds, one after the other.
# usage: fuzz/run.sh [--no-build] [seconds=60] [build-folder=build-fuzz] [target...]
#   seconds 0 only builds; --no-build runs what an earlier call built (so that several runs can
#   share a build folder at once); without targets every target in targets.cmake runs.
# Findings land in <build-folder>/artifacts/<target>/; the exit status is non-zero when any
# target finds something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_first=1
if [ "${1:-}" = --no-build ]; then build_first=0; shift; fi
seconds=${1:-60}
build=${2:-$root/build-fuzz}
shift $(($# < 2 ? $# : 2))

if [ $build_first = 1 ]; then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$build" -j2
fi
[ "$seconds" -gt 0 ] || exit 0

declare -A maxLen
while read -r name len; do maxLen[$name]=$len; done <"$build/targets.txt"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${!maxLen[@]}")

status=0
for target in "${targets[@]}"; do
  [ -n "${maxLen[$target]:-}" ] || { echo "no fuzz target $target" >&2; exit 2; }
  # New inputs go to a working corpus in the build folder; the committed seeds stay as they are.
  work=$build/corpus-work/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$work" "$artifacts"
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
  # Leaks inside a system library a target reads through are listed beside it.
  supp=$root/fuzz/$target.lsan.supp
  lsan=${LSAN_OPTIONS:-}
  [ -f "$supp" ] && lsan="suppressions=$supp${lsan:+:$lsan}"
  echo "== fuzz_$target for $seconds s"
  LSAN_OPTIONS=$lsan "$build/fuzz_$target" -max_total_time="$seconds" -max_len="${maxLen[$target]}" -timeout=20 \
    -rss_limit_mb=3072 -artifact_prefix="$artifacts/" -print_final_stats=1 "${dict[@]}" \
    "$work" "$root/fuzz/corpus/$target" || status=1
done
exit $status
