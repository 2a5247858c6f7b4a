#!/usr/bin/env bash
# Installs the Debian packages that building (and, with --test, testing; with --bench, the
# benchmarks' reference players) the player needs, then builds the media module's FFmpeg from
# Debian's source (scripts/media-ffmpeg.sh).
# Does nothing when they are all there already.
set -euo pipefail

packages=(
  g++ cmake make pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  dpkg-dev nasm
  libfluidsynth-dev timgm6mb-soundfont libsdl2-dev libpulse-dev
  fonts-wine qt6-wayland
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(
    libgtest-dev
    ffmpeg sox python3 dbus-daemon
    xvfb xauth xdotool pulseaudio pulseaudio-utils
    g++-mingw-w64-x86-64 googletest wine64 dpkg-dev file clang-format
    binutils lintian appstream desktop-file-utils playerctl weston
    pipewire pipewire-pulse wireplumber
    clang libclang-rt-dev
  )
fi

if [[ "${1:-}" == "--bench" ]]; then
  packages+=(pulseaudio pulseaudio-utils ffmpeg python3 mpg123 fluidsynth at-spi2-core python3-pyatspi)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

"$(dirname "$0")/media-ffmpeg.sh" >/dev/null
