#!/bin/sh
# Compiles the Windows-only power sources, and the call sequence they feed, with mingw-w64
# against the real Windows headers, then links them so every import resolves.
# Needs the Debian package g++-mingw-w64-x86-64. Exits non-zero on any error or warning.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
power="$root/src/platform/power"
cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

flags="-std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -I$power"
for source in Win32PowerApiBinding.cpp WindowsPowerService.cpp PowerServices.cpp; do
  echo "mingw-check: $source"
  $cxx $flags -c "$power/$source" -o "$out/${source%.cpp}.o"
done

# A program that only makes the service, so the linker must find every Win32 function.
cat > "$out/main.cpp" <<'MAIN'
#include "PowerServices.h"
int main() { return CreatePowerService() ? 0 : 1; }
MAIN
$cxx $flags -c "$out/main.cpp" -o "$out/main.o"
$cxx "$out"/*.o -o "$out/power-check.exe" -static -lpowrprof -ladvapi32 -luser32
echo "mingw-check: ok"
