#!/usr/bin/env bash
# Makes the Debian packages from a build folder and checks them: lintian reports no error and no
# warning, it depends on what the player loads at run time, appstreamcli accepts the AppStream
# metadata and desktop-file-validate the desktop entry. Then unpacks the package into a throwaway
# folder (nothing is installed on the machine) and starts the player from there under a private
# Xvfb: it must answer --version, show its window and stay up. Every process started here is ended by its id.
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
rm -f "$build"/tirvo-prehravac_*.deb "$build"/tirvo-prehravac-dbgsym_*.ddeb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/tirvo-prehravac_*.deb)
debug_package=$(ls "$build"/tirvo-prehravac-dbgsym_*.ddeb)

echo "lintian $package $debug_package"
# Running as root earns a note from lintian, not a finding.
lintian --fail-on error,warning --display-info "$package" "$debug_package"

# What installing the package brings: the libraries it links, and what it loads at run time,
# which no library dependency names (the MIDI sounds, Qt's Wayland platform plugin).
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for needed in timgm6mb-soundfont qt6-wayland; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] ||
    { echo "the package does not depend on $needed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tirvo-package.XXXXXX")
show_logs() { cat "$work/player.err" "$work/xvfb.err" 2>/dev/null; }
# shellcheck source-path=SCRIPTDIR source=../support/support.sh
source "$(dirname "$0")/../support/support.sh"

root=$work/root
dpkg-deb -x "$package" "$root"
appstreamcli validate --no-net "$root"/usr/share/metainfo/io.github.tirvo.Prehravac.metainfo.xml
desktop-file-validate "$root"/usr/share/applications/tirvo-prehravac.desktop
echo "desktop entry valid"
[[ -f "$root/usr/lib/tirvo-prehravac/Buttons/Play up.jpg" ]] ||
  { echo "the skin pictures are not beside the player" >&2; exit 1; }

# The media module loads with every library it needs (the player loads it at the first Open)
# and exports its entry (kMediaModuleEntry in src/platform/media/MediaModule.h).
module="$root/usr/lib/tirvo-prehravac/media/libtirvo-media.so"
python3 -c 'import ctypes, sys; ctypes.CDLL(sys.argv[1]).tirvo_media_module' "$module" ||
  { echo "the media module does not load: $module" >&2; exit 1; }

version=$("$root"/usr/bin/tirvo-prehravac --version)
[[ $version == "Tirvo Přehrávač "* ]] || { echo "unexpected --version: $version" >&2; exit 1; }

window_shown() {
  running "$player" || fail "the player ended at start"
  xdotool search --onlyvisible --pid "$player" --name Tirvo >/dev/null 2>&1
}
# The player runs on a private display of its own, with no session bus: without its media
# controls, as on a bare machine.
start_display
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
  spawn player "$root"/usr/bin/tirvo-prehravac
player=${pids[-1]}
await 20 "the window" window_shown
# It must stay up once its window is there: its start-up work is done by then.
sleep 2
running "$player" || fail "the player ended"
echo "The player unpacked from $package started and stayed up."
