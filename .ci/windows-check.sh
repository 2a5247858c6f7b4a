#!/usr/bin/env bash
# The whole program built for Windows with mingw-w64 (cmake/mingw-w64.cmake) against an
# unpacked Windows SDK (scripts/windows-sdk.sh), its Windows tests run under Wine (the Win32
# call sequences against their recording tables), the zip made, and the end-to-end test run
# under Wine from the unpacked zip. Prints how long each step took.
#
#   .ci/windows-check.sh SDK_PREFIX LINUX_PLAYER
#
# LINUX_PLAYER is the Linux build's program, whose window the Windows one is compared with.
# Needs g++-mingw-w64-x86-64-posix, googletest's sources, wine64 and what the end-to-end tests
# need.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sdk=$1
linux_player=$(realpath "$2")
build=$root/build-windows
launchers=()
command -v ccache >/dev/null &&
  launchers=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

step_started=$SECONDS
step() {
  echo "windows-check: $1 ($((SECONDS - step_started)) s)"
  step_started=$SECONDS
}

# Another SDK's libraries would stay in the cache of pkg-config's findings.
if [[ -f "$build/CMakeCache.txt" ]] &&
  ! grep -qx "TIRVO_WINDOWS_SDK:PATH=$sdk" "$build/CMakeCache.txt"; then
  rm "$build/CMakeCache.txt"
fi
cmake -S "$root" -B "$build" --toolchain "$root/cmake/mingw-w64.cmake" \
  -DTIRVO_WINDOWS_SDK="$sdk" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRVO_TESTS=ON \
  -DTIRVO_BENCH=OFF -DTIRVO_WERROR=ON "${launchers[@]}"
cmake --build "$build" -j2
step "built"

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[[ -f "$WINEPREFIX/system.reg" ]] || "$wine" wineboot --init
"$(dirname "$(readlink -f "$wine")")/wineserver" -w
step "Wine prefix ready"
ctest --test-dir "$build" --output-on-failure -j2 -L windows
step "Windows tests passed under Wine"

rm -f "$build"/tirvo-prehravac-*.zip
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(ls "$build"/tirvo-prehravac-*.zip)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
step "packed $(basename "$zip") ($(du -k "$zip" | cut -f1) KiB)"

"$root/tests/e2e/wine_e2e.sh" "$(ls -d "$unpacked"/tirvo-prehravac-*/)" "$linux_player"
step "the end-to-end test passed under Wine"
