#!/usr/bin/env bash
# The Windows libraries of the Windows build (cmake/mingw-w64.cmake), cross-built with Debian's
# mingw-w64 from Debian's own source packages into one prefix: qtbase (Core, Gui, Widgets, the
# Windows platform plugin), FFmpeg with only what the player's kinds of file need, and SDL2.
# The prefix is packed as a tarball named by a hash of this script and the source versions, and
# unpacked into the cache folder, where the build finds it.
#
#   scripts/windows-sdk.sh          prints the unpacked prefix; builds the SDK first (about an
#                                   hour on two cores) when no tarball is at hand
#   scripts/windows-sdk.sh --find   the same, but never builds: without a tarball it says why
#                                   on stderr and exits 3
#
# A tarball is taken, in this order, from the cache folder or ../shared/windows-sdk/ beside the
# project: this script's own (tirvo-windows-sdk-HASH.tar.xz), else the team's prebuilt copy
# (mingw-deps-prefix-stripped.tar.xz, checked against its SHA256SUMS). TIRVO_WINDOWS_SDK_CACHE
# and TIRVO_WINDOWS_SDK_SHARED name other folders for the two.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TIRVO_WINDOWS_SDK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tirvo-windows-sdk}
shared=${TIRVO_WINDOWS_SDK_SHARED:-$root/../shared/windows-sdk}
mingw=x86_64-w64-mingw32
jobs=${TIRVO_SDK_JOBS:-2}

source "$root/scripts/debian-source.sh"
source "$root/scripts/ffmpeg-parts.sh"
# The Debian source packages, by exact version, so the same script always builds the same SDK.
sources=(qt6-base=6.4.2+dfsg-10 "ffmpeg=$ffmpeg_version" libsdl2=2.26.5+dfsg-1)
hash=$( (cat "$0" "$root/scripts/ffmpeg-parts.sh"; printf '%s\n' "${sources[@]}") |
  sha256sum | cut -c1-16)
own_name=tirvo-windows-sdk-$hash.tar.xz
shared_name="mingw-deps-prefix-stripped.tar.xz"

log() { echo "windows-sdk: $*" >&2; }

find_tarball() {
  local dir
  for dir in "$cache" "$shared"; do
    [[ -f "$dir/$own_name" ]] && { echo "$dir/$own_name"; return; }
  done
  if [[ -f "$shared/$shared_name" ]]; then
    if [[ -f "$shared/SHA256SUMS" ]] &&
      ! (cd "$shared" && grep " $shared_name\$" SHA256SUMS | sha256sum -c --quiet -); then
      log "$shared/$shared_name does not match its SHA256SUMS"
      return
    fi
    echo "$shared/$shared_name"
  fi
}

# Unpacks tarball once into a folder named by its checksum and points its pkg-config files at
# where it now lies (they name the folder it was built in). Prints the prefix.
unpack() {
  local tarball=$1 sum dir old
  sum=$(sha256sum "$tarball" | cut -c1-16)
  dir=$cache/unpacked-$sum
  if [[ ! -f "$dir/.complete" ]]; then
    log "unpacking $tarball"
    rm -rf "$dir" && mkdir -p "$dir"
    tar -xJf "$tarball" -C "$dir"
    old=$(sed -n 's/^prefix=//p' "$dir/prefix/lib/pkgconfig/sdl2.pc")
    sed -i "s|$old|$dir/prefix|g" "$dir"/prefix/lib/pkgconfig/*.pc
    touch "$dir/.complete"
  fi
  echo "$dir/prefix"
}

# A CMake toolchain for the libraries themselves (the program's own needs the finished prefix).
write_toolchain() {
  cat >"$1" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $mingw-gcc-posix)
set(CMAKE_CXX_COMPILER $mingw-g++-posix)
set(CMAKE_RC_COMPILER $mingw-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$mingw $2)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

# The parts of ffmpeg-parts.sh as DLLs; no x86 assembly, Windows' own threads.
build_ffmpeg() {
  local src=$1 prefix=$2
  (cd "$src" && ./configure --prefix="$prefix" --arch=x86_64 --target-os=mingw32 \
    --cross-prefix=$mingw- --cc=$mingw-gcc-posix --cxx=$mingw-g++-posix \
    "${ffmpeg_parts[@]}" \
    --enable-shared --disable-static --disable-x86asm --disable-pthreads --enable-w32threads &&
    make -j"$jobs" && make install)
}

# Audio and events; SDL2's DLL does not link with its video part off, so that stays.
build_sdl() {
  local src=$1 prefix=$2 toolchain=$3
  cmake -S "$src" -B "$src/build-windows" -G Ninja --toolchain "$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
    -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  cmake --build "$src/build-windows" -j"$jobs"
  cmake --install "$src/build-windows"
}

# Core, Gui and Widgets with the Windows platform plugin; the host tools (moc, uic, rcc) are
# Debian's own of the same version. Bundled freetype, harfbuzz, pcre2, zlib, png and jpeg.
# Debian's source lacks the Windows tablet headers; OpenGL is left out (its input off, so
# that the plugin's Direct2D and dynamic GL tests stay consistent).
build_qt() {
  local src=$1 prefix=$2 toolchain=$3
  cmake -S "$src" -B "$src/build-windows" -G Ninja --toolchain "$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix/qt6" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON
  cmake --build "$src/build-windows" -j"$jobs"
  cmake --install "$src/build-windows"
}

build() {
  local work prefix toolchain tarball
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    dpkg-dev ninja-build cmake make xz-utils g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 \
    qt6-base-dev-tools
  work=$(mktemp -d "${TMPDIR:-/tmp}/tirvo-windows-sdk.XXXXXX")
  prefix=$work/prefix
  toolchain=$work/toolchain.cmake
  mkdir -p "$prefix" "$cache"
  write_toolchain "$toolchain" "$prefix"
  fetch_debian_sources "$work" "${sources[@]}"
  build_ffmpeg "$(ls -d "$work"/ffmpeg-*/)" "$prefix"
  build_sdl "$(ls -d "$work"/libsdl2-*/)" "$prefix" "$toolchain"
  build_qt "$(ls -d "$work"/qt6-base-*/)" "$prefix" "$toolchain"
  find "$prefix" -name '*.dll' -exec $mingw-strip --strip-unneeded {} +
  tarball=$cache/$own_name
  tar -C "$work" -cJf "$tarball.part" prefix
  mv "$tarball.part" "$tarball"
  rm -rf "$work"
  log "built $tarball"
}

tarball=$(find_tarball)
if [[ -z "$tarball" ]]; then
  if [[ "${1:-}" == "--find" ]]; then
    log "no Windows SDK tarball in $cache or $shared (scripts/windows-sdk.sh builds one)"
    exit 3
  fi
  build
  tarball=$cache/$own_name
fi
unpack "$tarball"
