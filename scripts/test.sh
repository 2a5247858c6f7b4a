#!/usr/bin/env bash
# Installs the build and test dependencies that are missing, builds everything and runs every
# test headless: the unit and integration tests and the end-to-end tests (PulseAudio,
# PipeWire and Wayland), the unit and integration tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, a minute of fuzzing the media decoders from the checked-in seeds
# (scripts/fuzz-media.sh), the Windows sources through mingw-w64 (the power tests under Wine),
# the whole program built for Windows and tested under Wine when a Windows SDK is at hand, and
# the Debian package checked and started from a throwaway folder. Nothing is installed into the
# machine but Debian packages.
#
#   scripts/test.sh           everything (what CI runs)
#   scripts/test.sh --quick   format, build and the unit tests only (about a minute)
set -euo pipefail
cd "$(dirname "$0")/.."
quick=false
[[ "${1:-}" == "--quick" ]] && quick=true
scripts/install-deps.sh --test

echo "== Format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== Build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRVO_TESTS=ON -DTIRVO_BENCH=ON \
  -DTIRVO_WERROR=ON
if $quick; then
  cmake --build build -j2 --target unit_tests
  ctest --test-dir build --output-on-failure -j2 -L unit
  exit 0
fi
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2

echo "== Sanitizers"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTIRVO_SANITIZE=ON -DTIRVO_TESTS=ON \
  -DTIRVO_BENCH=OFF -DTIRVO_WERROR=ON
cmake --build build-sanitize -j2
# Qt is built without frame pointers, so the fast unwinder stops at its first frame and a leak's
# stack would not show which Qt call made it, which the suppressions name.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0" \
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-sanitize --output-on-failure -j2 -LE e2e

echo "== Fuzzing (the MIDI parser, then the FFmpeg path; 30 s each)"
scripts/fuzz-media.sh 30

echo "== Windows sources"
.ci/mingw-check.sh

# Only with a Windows SDK at hand; building one (scripts/windows-sdk.sh) takes an hour.
echo "== Windows build"
if sdk=$(scripts/windows-sdk.sh --find 2>build/windows-sdk.log); then
  .ci/windows-check.sh "$sdk" build/src/Player
else
  echo "Windows stage skipped: $(tail -n 1 build/windows-sdk.log)"
fi

echo "== Debian package"
scripts/check-package.sh build
