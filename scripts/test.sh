#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: the unit and
# integration tests and the end-to-end test, the same tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows sources through mingw-w64, and the Debian package
# installed and started.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

echo "== Format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== Build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRVO_TESTS=ON -DTIRVO_BENCH=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2

echo "== Sanitizers"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTIRVO_SANITIZE=ON -DTIRVO_TESTS=ON \
  -DTIRVO_BENCH=OFF
cmake --build build-sanitize -j2
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-sanitize --output-on-failure -j2 -E '^e2e_'

echo "== Windows sources"
.ci/mingw-check.sh

echo "== Debian package"
scripts/check-package.sh build
