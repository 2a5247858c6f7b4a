#!/usr/bin/env bash
# The Windows branches, checked on Linux with mingw-w64 (posix threads, as GoogleTest needs):
# - every source file with a _WIN32 branch compiles for Windows (a syntax pass against the Qt
#   headers, as no Windows build of Qt is at hand);
# - the power sources compile and link against the real Windows libraries, so every import
#   resolves;
# - the Windows power tests (the recorded call table) are built and run under Wine.
# Needs g++-mingw-w64-x86-64, googletest's sources (package googletest) and wine64.
# Exits non-zero on any error or warning.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
src="$root/src"
power="$src/platform/power"
cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
qt=$(pkg-config --variable=includedir Qt6Core)
gtest=/usr/src/googletest/googletest
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
flags=(-std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE)

qt_includes=(-isystem "$qt")
for module in QtCore QtGui QtWidgets; do qt_includes+=(-isystem "$qt/$module"); done
mapfile -t branches < <(cd "$root" && git grep -l '_WIN32' -- 'src/*.cpp')
for source in "${branches[@]}"; do
  echo "mingw-check: syntax of $source"
  "$cxx" "${flags[@]}" -fsyntax-only -I"$src/platform" "${qt_includes[@]}" "$root/$source"
done

for source in Win32PowerApiBinding.cpp WindowsPowerService.cpp PowerServices.cpp; do
  echo "mingw-check: $source"
  "$cxx" "${flags[@]}" -I"$power" -c "$power/$source" -o "$out/${source%.cpp}.o"
done
# A program that only makes the service, so the linker must find every Win32 function.
cat >"$out/main.cpp" <<'MAIN'
#include "PowerServices.h"
int main() { return CreatePowerService() ? 0 : 1; }
MAIN
"$cxx" "${flags[@]}" -I"$power" -c "$out/main.cpp" -o "$out/main.o"
"$cxx" "$out"/*.o -o "$out/power-check.exe" -static -lpowrprof -ladvapi32 -luser32

echo "mingw-check: the Windows power tests under Wine"
"$cxx" -std=c++20 -O1 -I"$gtest/include" -I"$gtest" -c "$gtest/src/gtest-all.cc" -o "$out/gtest.o"
"$cxx" -std=c++20 -O1 -I"$gtest/include" -c "$gtest/src/gtest_main.cc" -o "$out/gtest_main.o"
"$cxx" "${flags[@]}" -I"$gtest/include" -I"$src/platform" -I"$power" \
  "$root/tests/unit/power/windows_power_service_test.cpp" "$power/WindowsPowerService.cpp" \
  "$out/gtest.o" "$out/gtest_main.o" -static -o "$out/windows_power_tests.exe"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX="$out/wine" WINEDEBUG=-all
timeout 300 "$wine" "$out/windows_power_tests.exe"
# Wine's server outlives the program; let it write its prefix out before the folder goes.
"$(dirname "$(readlink -f "$wine")")/wineserver" -w
echo "mingw-check: ok"
