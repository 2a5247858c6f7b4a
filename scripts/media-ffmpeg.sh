#!/usr/bin/env bash
# The FFmpeg that the Linux media module links: the parts named in ffmpeg-parts.sh, built from
# Debian's own source package into the cache folder, under a hash of what builds it. Debian's
# FFmpeg holds every codec, device and network protocol there is: loading it maps about 150
# libraries, 20 MiB that stay resident in the player after its first file. These four libraries
# need only the C library. They are shared libraries, as on Windows, shipped beside the module;
# their names end in -tirvo, so they never stand in for Debian's FFmpeg or it for them.
#
#   scripts/media-ffmpeg.sh          prints the prefix; builds it first (about two minutes on two
#                                    cores) when it is not there
#   scripts/media-ffmpeg.sh --find   the same, but never builds: without it, says why on stderr
#                                    and exits 3
#
# TIRVO_FFMPEG_CACHE names another cache folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/debian-source.sh"
source "$root/scripts/ffmpeg-parts.sh"
cache=${TIRVO_FFMPEG_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tirvo-ffmpeg}
hash=$( (cat "$0" "$root/scripts/ffmpeg-parts.sh"; cc -dumpfullversion) | sha256sum | cut -c1-16)
prefix=$cache/$hash

log() { echo "media-ffmpeg: $*" >&2; }

# Assembly kept (nasm): it is most of the decoders' speed. Nothing found on the machine is
# linked in (no zlib, no iconv), so the libraries need only the C library, and each finds the
# others beside itself.
build() {
  # $ORIGIN as the linker must see it: FFmpeg's make expands the flags twice, then the shell.
  local work src runpath='-Wl,-rpath,\$$$$ORIGIN'
  work=$(mktemp -d "${TMPDIR:-/tmp}/tirvo-ffmpeg.XXXXXX")
  log "building FFmpeg $ffmpeg_version for the media module into $prefix"
  fetch_debian_sources "$work" "ffmpeg=$ffmpeg_version" >"$work/log" 2>&1 ||
    { tail -n 20 "$work/log" >&2; exit 1; }
  src=$(ls -d "$work"/ffmpeg-*/)
  rm -rf "$prefix.part"
  if ! (cd "$src" && ./configure --prefix="$prefix.part" "${ffmpeg_parts[@]}" \
    --enable-shared --disable-static --build-suffix=-tirvo --disable-autodetect &&
    make -j2 LDSOFLAGS="$runpath" && make install LDSOFLAGS="$runpath") >>"$work/log" 2>&1; then
    tail -n 40 "$work/log" >&2
    log "the build failed; its log is $work/log"
    exit 1
  fi
  # cmake/MediaFfmpeg.cmake finds the libraries by name; these would name the .part folder.
  rm -r "$prefix.part/lib/pkgconfig"
  touch "$prefix.part/.complete"
  rm -rf "$prefix"
  mv "$prefix.part" "$prefix"
  rm -rf "$work"
}

if [[ ! -f "$prefix/.complete" ]]; then
  if [[ "${1:-}" == "--find" ]]; then
    log "no FFmpeg for the media module in $prefix (scripts/install-deps.sh builds it)"
    exit 3
  fi
  build
fi
echo "$prefix"
