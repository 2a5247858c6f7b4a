#!/usr/bin/env bash
# Makes the Debian package from a build folder, installs it, and starts the installed player
# under Xvfb for a few seconds: it must come up and stay up.
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls -t "$build"/tirvo-prehravac_*.deb | head -n 1)
echo "Installing $package"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "./$package" >/dev/null

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
player=
cleanup() {
  [[ -n "$player" ]] && kill "$player" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display SDL_AUDIODRIVER=dummy tirvo-prehravac &
player=$!
DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --pid "$player" >/dev/null
sleep 3
kill -0 "$player"
test -f /usr/lib/x86_64-linux-gnu/tirvo-prehravac/Buttons/"Play up.jpg" -o \
     -f /usr/lib/tirvo-prehravac/Buttons/"Play up.jpg"
echo "The installed player started and stayed up."
