#!/usr/bin/env bash
# Sets the machine up, checks the tree (the map names only what exists, the code is formatted),
# builds everything and runs every test; then runs the whole test suite again under
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-docs.py
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
# Line tables only (-g1): a failing test's stack still names its file and line, and the build takes
# about a quarter less compile time than full debug information.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build
ctest --test-dir build --output-on-failure --timeout 300 -j2
scripts/test-sanitizers.sh build-sanitize
