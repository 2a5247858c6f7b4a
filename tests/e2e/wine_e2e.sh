#!/usr/bin/env bash
# The Windows build end to end under Wine, driven as a user drives it.
#
#   tests/e2e/wine_e2e.sh WINDOWS_PLAYER_DIR LINUX_PLAYER
#
# WINDOWS_PLAYER_DIR holds Player.exe as the Windows package unpacks it. Starts Xvfb, a
# PulseAudio daemon of its own with a null sink (Wine's sound goes there: SDL2's WASAPI, Wine's
# winepulse), and first the Linux player, whose window is grabbed for comparison. Then the
# Windows player, which starts on drive C: of the Wine prefix, where C:\tones holds two tones:
# 1-low.wav 440 Hz and 2-mid.mp3 660 Hz. Qt's Windows accessibility does not reach AT-SPI under
# Wine, so the window is driven by coordinates with xdotool and checked by screen grabs: its
# client area is as large as the Linux window's and shows the same pictures; drive Z: (Wine's
# drive of the whole file system) and then C: are chosen in the drive list by mouse and
# keyboard, the folder list opens "tones" as its name is typed in it, and the file list then
# shows them; a set of 2 started by the Play picture plays 440 Hz then 660 Hz at the null
# sink's monitor and nothing after; the Stop picture brings the window to rest; Alt+F4 closes
# the window and the program ends with status 0. No power action is armed.
#
# WINEPREFIX, when set, names a Wine prefix to use (made if missing); else one is made in the
# work folder. E2E_KEEP=1 keeps the work folder; E2E_SCREENSHOT=FILE.png saves the screen at a
# failure.
#
# Needs wine64, xvfb, xdotool, pulseaudio, pulseaudio-utils, ffmpeg, sox, python3.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 WINDOWS_PLAYER_DIR LINUX_PLAYER" >&2
  exit 2
fi
package=$(realpath "$1")
linux_player=$2
checks=$(cd "$(dirname "$0")" && pwd)/e2e_check.py
rate=16000 # of the recording: mono s16le

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/tirvo-wine-e2e.XXXXXX")")
# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"
unfit=

show_logs() {
  local log
  [[ -z "$unfit" ]] || echo "the window unlike its state in:$unfit"
  for log in heard.txt player.err linux.err wineboot.err pulse.err xvfb.err; do
    [[ -s "$work/$log" ]] && { echo "--- $log"; grep -v '^W: ' "$work/$log" | tail -n 20; }
  done
}

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(dirname "$(readlink -f "$wine")")/wineserver
export WINEPREFIX=${WINEPREFIX:-$work/wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

make_prefix() {
  [[ -f "$WINEPREFIX/system.reg" ]] && return
  "$wine" wineboot --init >"$work/wineboot.out" 2>"$work/wineboot.err"
  "$wineserver" -w
}

# The tones on the Windows side, in a folder of drive C:.
make_wine_tones() {
  tones="$WINEPREFIX/drive_c/tones"
  rm -rf "$tones" && mkdir "$tones"
  sox -n -r 22050 -b 16 -c 1 "$tones/1-low.wav" synth 1.5 sine 440 vol 0.4
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi \
    -i "sine=frequency=660:sample_rate=44100:duration=1.5" -af volume=0.4 -ac 2 \
    -c:a libmp3lame -b:a 64k "$tones/2-mid.mp3"
}

# window_geometry WINDOW X|Y|WIDTH|HEIGHT: where a window stands, in pixels.
window_geometry() {
  xdotool getwindowgeometry --shell "$1" | sed -n "s/^$2=//p"
}

# find_window NAME PID: the visible window whose title holds Tirvo; Wine's windows are found by
# title alone, as its processes are not the program's.
find_window() {
  running "$2" || fail "the $1 player ended at start"
  window=$(xdotool search --onlyvisible --name Tirvo | head -n 1) || true
  [[ -n "$window" ]]
}

# grab NAME LEFT TOP WIDTH HEIGHT: the pixels of a rectangle of the window, as raw rgb24.
grab() {
  ffmpeg -nostdin -hide_banner -loglevel error -y -f x11grab -framerate 100 -probesize 32 \
    -analyzeduration 0 -draw_mouse 0 -video_size "$4x$5" \
    -i "$DISPLAY+$((window_x + $2)),$((window_y + $3))" \
    -frames:v 1 -f rawvideo -pix_fmt rgb24 "$work/$1.rgb"
}

screenshot() {
  ffmpeg -nostdin -hide_banner -loglevel error -y -f x11grab -draw_mouse 0 \
    -video_size "${window_w}x${window_h}" -i "$DISPLAY+$window_x,$window_y" -frames:v 1 \
    "$work/$1.png"
}

# The skin's pictures, which both builds draw from the same files: the Play picture's face and
# the Stop picture.
pictures=("face 8 21 70 70" "stop 92 35 44 44")
# What a running set changes: those and the counter with the track's name.
regions=("${pictures[@]}" "counter 8 106 340 46")

grab_all() {
  local region
  for region in "${regions[@]}"; do
    # shellcheck disable=SC2086 # a region's name and rectangle
    grab "${region%% *}.$1" ${region#* }
  done
}

# window_shows rest|running: every region as at rest, or every region unlike its rest.
window_shows() {
  local region name
  unfit=
  for region in "${regions[@]}"; do
    name=${region%% *}
    # shellcheck disable=SC2086 # a region's name and rectangle
    grab "$name.now" ${region#* }
    if python3 "$checks" same "$work/$name.rest.rgb" "$work/$name.now.rgb"; then
      [[ $1 == rest ]] || unfit+=" $name"
    else
      [[ $1 == running ]] || unfit+=" $name"
    fi
  done
  [[ -z "$unfit" ]]
}

# The Linux player's window: its size and its pictures, for the Windows one to match.
grab_linux_window() {
  local pid
  QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 SDL_AUDIODRIVER=dummy \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-bus" \
    spawn linux "$linux_player"
  pid=${pids[-1]}
  await 30 "the Linux player's window" find_window Linux "$pid"
  window_x=$(window_geometry "$window" X) window_y=$(window_geometry "$window" Y)
  window_w=$(window_geometry "$window" WIDTH) window_h=$(window_geometry "$window" HEIGHT)
  linux_w=$window_w linux_h=$window_h
  await 10 "the Linux window painted" linux_painted
  screenshot linux
  end "$pid"
  await 10 "the Linux window to go" no_window
}

linux_painted() {
  grab_all linux
  python3 "$checks" drawn "$work/face.linux.rgb"
}
windows_painted() {
  grab_all now
  python3 "$checks" drawn "$work/face.now.rgb"
}
no_window() { ! xdotool search --onlyvisible --name Tirvo >/dev/null; }

start_player() {
  "$wine" "$package/Player.exe" >"$work/player.out" 2>"$work/player.err" &
  pids+=($!)
  player_pid=$!
  await 60 "the Windows player's window" find_window Windows "$player_pid"
  # Wine draws no frame of its own on a display without a window manager, as the Linux one.
  window_x=$(window_geometry "$window" X) window_y=$(window_geometry "$window" Y)
  window_w=$(window_geometry "$window" WIDTH) window_h=$(window_geometry "$window" HEIGHT)
}

click() {
  xdotool mousemove --window "$window" --sync "$1" "$2" click 1
}

# region_changes NAME LEFT TOP WIDTH HEIGHT: the rectangle differs from its grab NAME.before.
region_changes() {
  grab "$1.now" "${@:2}"
  ! python3 "$checks" same "$work/$1.before.rgb" "$work/$1.now.rgb"
}

# The rectangles of the folder list and of the file list.
folders=(479 335 187 255)
files=(8 310 465 280)

# open_level NAME: types NAME into the folder list, which selects its line, and opens it with
# Enter. X delivers the keys in order, so each wait only paces the typing.
open_level() {
  grab folders.before "${folders[@]}"
  sleep 0.5 # keys typed within Qt's keyboard search interval extend the previous search
  xdotool type --delay 40 "$1"
  await 10 "the line $1 to be selected" region_changes folders "${folders[@]}"
  mv "$work/folders.now.rgb" "$work/folders.before.rgb"
  xdotool key Return
  await 10 "the folder $1 to open" region_changes folders "${folders[@]}"
}

# choose_drive LETTER: picks a drive in the drive list by mouse and keyboard.
choose_drive() {
  grab folders.before "${folders[@]}"
  click 570 319 # the drive list
  xdotool key "$1" Return
  await 10 "the folder list to show drive $1:" region_changes folders "${folders[@]}"
}

# Goes to drive Z: and back to C: in the drive list, then opens the tones' folder.
open_tones() {
  choose_drive z
  choose_drive c
  click 560 343 # the root's line, which a single click only selects
  grab files.before "${files[@]}"
  open_level tones
  await 10 "the file list to show the tones" region_changes files "${files[@]}"
}

say "work folder $work"
make_prefix
make_wine_tones
start_display
start_sound_server
grab_linux_window
say "Linux window ${linux_w}x$linux_h"

start_player
say "display $DISPLAY, Windows window $window at $window_x,$window_y, ${window_w}x$window_h"
((window_w == linux_w && window_h == linux_h)) ||
  fail "the Windows window is ${window_w}x$window_h, the Linux one ${linux_w}x$linux_h"
await 10 "the Windows window painted" windows_painted
for region in "${pictures[@]}"; do
  name=${region%% *}
  # shellcheck disable=SC2086 # a region's name and rectangle
  grab "$name.windows" ${region#* }
  python3 "$checks" same "$work/$name.linux.rgb" "$work/$name.windows.rgb" ||
    fail "the $name picture differs from the Linux window's"
done
screenshot windows

open_tones
say "C:\\tones open"
click 200 61 # the set size
xdotool key ctrl+a
xdotool type --delay 40 2
xdotool mousemove --window "$window" --sync 43 56 # over the Play picture and away
xdotool mousemove --window "$window" --sync 145 98
grab_all rest

start_capture capture "$rate"
click 43 56 # Play
# Away again: a picture under the pointer shows its hover face.
xdotool mousemove --window "$window" --sync 145 98
await 20 "the window to show a running set" window_shows running
say "set running"
# With no power action armed, the window shows the set's last track once it has been played.
set_heard() { python3 "$checks" heard "$work/capture.out" "$rate" >"$work/heard.txt"; }
await 30 "the two tones to be heard" set_heard
cat "$work/heard.txt"
say "both tones heard"
click 114 57 # Stop
xdotool mousemove --window "$window" --sync 145 98
await 10 "the window to come to rest after Stop" window_shows rest
end "$capture_pid"
python3 "$checks" quiet <(tail -c "$rate" "$work/capture.out") "$rate" ||
  fail "sound after the set"
say "Stop brought the set to rest"

xdotool key alt+F4 # to the window, which has the focus
player_ended() { ! running "$player_pid"; }
await 20 "the program to end" player_ended
wait "$player_pid" && status=0 || status=$?
((status == 0)) || fail "the program ended with status $status"
"$wineserver" -k 2>/dev/null || true
say "passed"
