#!/usr/bin/env bash
# The real player end to end, driven as a user drives it.
#
#   tests/e2e/player_e2e.sh PLAYER FAKE_LOGIND BUS_CONFIG [pulseaudio|pipewire]
#
# Starts Xvfb on a free display, a sound server of its own with a null sink (a PulseAudio
# daemon, or PipeWire with wireplumber and its Pulse server, as Debian 12 desktops run it), and
# a private bus (BUS_CONFIG) standing in for the system bus, with FAKE_LOGIND on it. Makes a
# folder of three tones of 3 s: 1-low-čé.wav 440 Hz (its name in CP1250, as
# copied from an old Windows disk, so no UTF-8), 2-mid.mp3 660 Hz, 3-high.aiff 880 Hz; under
# PipeWire 2-mid.mp3 holds an AAC stream, as a download renamed to .mp3 does. Then, with
# xdotool's mouse and keyboard events, it opens that folder in the folder list, makes the set
# size 2 and arms sleep after the set; the set is started by pressing play-pause once over the
# private bus, which also stands in for the session bus, as a media key does (playerctl, MPRIS
# 2); once the first tone sounds it is paused the same way (playerctl then reads the status, the
# track's title and its URL) for a few seconds, and played on. Checked from outside: the null sink's
# monitor hears 440 Hz then 660 Hz and never 880 Hz, nothing while paused, and each tone as long
# as its file; logind receives Suspend(false) once, after the second tone; the idle inhibitor
# taken at the start is released; the window collapses and shows the counter, the Stop picture
# and the play face while paused, the pause face while playing, and is back at rest after the
# set; the player still runs. Every process started here is ended by its id.
#
# E2E_KEEP=1 keeps the work folder (tones, recording, screen grabs, logs) afterwards;
# E2E_SCREENSHOT=FILE.png saves the screen as it was at a failure.
#
# Needs xvfb, xdotool, pulseaudio, pulseaudio-utils, dbus-daemon, playerctl, ffmpeg, sox, python3;
# for the PipeWire variant pipewire, pipewire-pulse and wireplumber.
set -euo pipefail

if [[ $# -lt 3 || $# -gt 4 || ! ${4:-pulseaudio} =~ ^(pulseaudio|pipewire)$ ]]; then
  echo "usage: $0 PLAYER FAKE_LOGIND BUS_CONFIG [pulseaudio|pipewire]" >&2
  exit 2
fi
player=$1
fake_logind=$2
bus_config=$3
server=${4:-pulseaudio}
checks=$(cd "$(dirname "$0")" && pwd)/e2e_check.py
rate=16000 # of the recording: mono s16le

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/tirvo-e2e.XXXXXX")")
player_pid=
capture_pid=
unfit=
# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

show_logs() {
  local log
  [[ -z "$unfit" ]] || echo "the window unlike its state in:$unfit"
  # The sound server's warnings (run as root, no cookie, no session bus) are always there.
  for log in player.err logind.log pulse.err pipewire.err wireplumber.err pipewire-pulse.err \
    xvfb.err; do
    [[ -s "$work/$log" ]] && { echo "--- $log"; grep -v '^W: ' "$work/$log" | tail -n 20; }
  done
}

# The low tone's name in CP1250 ("1-low-čé.wav"): a name that is no UTF-8 plays as any other.
low=$'1-low-\xe8\xe9.wav'

start_player() {
  local runtime="$work/runtime"
  mkdir -m 700 "$runtime"
  XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=pulseaudio NO_AT_BRIDGE=1 \
    spawn player "$player"
  player_pid=${pids[-1]}
  await 30 "the player's window" find_window
  window_x=$(window_geometry X)
  window_y=$(window_geometry Y)
  await 10 "the browser to stand on /" at_folder /
}

find_window() {
  running "$player_pid" || fail "the player ended at start"
  window=$(xdotool search --onlyvisible --pid "$player_pid" --name Tirvo | head -n 1) || true
  [[ -n "$window" ]]
}

# window_geometry X|Y|WIDTH|HEIGHT: where the window stands, in pixels.
window_geometry() {
  xdotool getwindowgeometry --shell "$window" | sed -n "s/^$1=//p"
}

at_folder() { [[ $(readlink "/proc/$player_pid/cwd") == "$1" ]]; }

# Moves the pointer to a point of the window's client area and clicks there.
click() {
  xdotool mousemove --window "$window" --sync "$1" "$2" click 1
}

# Opens a folder from the root, level by level: the name of each level typed into the folder
# list selects its line, and Enter opens it. The player's current directory follows the listed
# folder. False when a level does not open, as when a line other than the named one was found.
open_path() {
  local path="" part
  local -a parts
  IFS=/ read -r -a parts <<<"${1#/}"
  # Keys typed within Qt's keyboard input interval (400 ms) extend the previous search.
  sleep 0.5
  xdotool key Home Return # the root line
  within 10 at_folder / || return 1
  for part in "${parts[@]}"; do
    path+="/$part"
    sleep 0.5
    xdotool type --delay 40 "$part"
    xdotool key Return
    within 10 at_folder "$path" || return 1
  done
}

# A retry that opens the folder still fails the test: it would hide a path that is flaky.
open_folder() {
  local retries=0
  click 560 343 # a line of the folder list, which a single click only selects
  for _ in 1 2 3; do
    if open_path "$1"; then
      ((retries == 0)) || fail "opening $1 took $retries retries"
      return
    fi
    retries=$((retries + 1))
    say "the folder list stands on $(readlink "/proc/$player_pid/cwd"); again from the root"
  done
  fail "could not open $1 in the folder list"
}

# grab NAME LEFT TOP WIDTH HEIGHT: the pixels of a rectangle of the client area, as raw rgb24.
grab() {
  ffmpeg -nostdin -hide_banner -loglevel error -y -f x11grab -framerate 100 -probesize 32 \
    -analyzeduration 0 -draw_mouse 0 -video_size "$4x$5" \
    -i "$DISPLAY+$((window_x + $2)),$((window_y + $3))" \
    -frames:v 1 -f rawvideo -pix_fmt rgb24 "$work/$1.rgb"
}

# The parts of the window that show a running set, each with its rectangle: the Play
# picture's face, the Stop picture, and the counter with the track's name.
regions=("face 8 21 70 70" "stop 92 35 44 44" "counter 8 106 340 46")

# Grabs every region as the window shows it at rest.
grab_rest() {
  local region
  for region in "${regions[@]}"; do
    # shellcheck disable=SC2086 # a region's name and rectangle
    grab "${region%% *}.rest" ${region#* }
  done
}

# window_shows rest|running|paused: every region as at rest, every region unlike its rest, or
# a running set with the play face (the face as at rest, the rest unlike it). The regions that
# do not fit are left in $unfit.
unfit=
window_shows() {
  local region name as_rest
  unfit=
  for region in "${regions[@]}"; do
    name=${region%% *}
    as_rest=false
    [[ $1 == rest || ($1 == paused && $name == face) ]] && as_rest=true
    # shellcheck disable=SC2086 # a region's name and rectangle
    grab "$name.now" ${region#* }
    if python3 "$checks" same "$work/$name.rest.rgb" "$work/$name.now.rgb"; then
      $as_rest || unfit+=" $name"
    else
      $as_rest && unfit+=" $name"
    fi
  done
  [[ -z "$unfit" ]]
}

sounding() { python3 "$checks" sounding "$work/capture.out" "$rate"; }

say "work folder $work"
make_tones
start_bus_with_logind "$bus_config" "$fake_logind"
start_display
start_sound_server
start_player
say "display $DISPLAY, window $window at $window_x,$window_y, player $player_pid"
# The decoders and the sound output are loaded at the first Open, not at start.
if grep -E 'libavcodec|libfluidsynth|libSDL2|libpulse' "/proc/$player_pid/maps" >"$work/early.maps"; then
  fail "decoder or output libraries mapped at start: $(awk '{print $6}' "$work/early.maps" | sort -u)"
fi

open_folder "$work/tones"
say "folder list opened $work/tones"

click 200 61 # the set size
xdotool key ctrl+a
xdotool type --delay 40 2
click 368 50 # "aktivovat"
click 580 77 # "režim spánku"; "po přehrání setu" is checked from the start
# Over the Play picture and away: it leaves the built-in picture for the skin's "Play up".
xdotool mousemove --window "$window" --sync 43 56
xdotool mousemove --window "$window" --sync 145 98 # away from every control
grab_rest

start_capture capture "$rate"
say "recording; starting the set"

# The player publishes its media controls once its window is up.
media_controls() { [[ $(mpris status 2>/dev/null) == Stopped ]]; }
await 10 "the media controls on the bus" media_controls
mpris play-pause
# The first track is paused once it sounds, from the desktop's controls as from a media key;
# the paused window stands still to be looked at.
await 10 "the first tone to sound" sounding
mpris pause
mpris_is() { [[ $(mpris status 2>/dev/null) == "$1" ]]; }
await 5 "the desktop to see the pause" mpris_is Paused
pause_mark=$(capture_size)
title=$(mpris metadata xesam:title)
url=$(mpris metadata xesam:url)
[[ $title == 1-low-čé.wav && $url == "file://$work/tones/1-low-%E8%E9.wav" ]] ||
  fail "the desktop sees the track $title at $url"
await 10 "the window to show a paused set" window_shows paused
height=$(window_geometry HEIGHT)
((height <= 320)) || fail "the window did not collapse (height $height)"
say "the desktop sees $title paused, the window collapsed to $height"
sleep 1
resume_mark=$(capture_size)
mpris play
await 5 "the desktop to see the set play on" mpris_is Playing
await 10 "the window to show a running set" window_shows running
say "the set plays on"

suspend_count() { (($(grep_log $'Suspend\tfalse') > 0)); }
await 30 "logind to receive Suspend" suspend_count
mark=$(capture_size)
say "Suspend received"
sleep 1.5
end "$capture_pid"

released() { (($(grep_log $'InhibitReleased\t1') > 0)); }
await 10 "the idle inhibitor to be released" released
await 10 "the window to come to rest" window_shows rest
running "$player_pid" || fail "the player is no longer running"

echo "--- logind calls"
cat "$work/logind.log"
python3 "$checks" tones "$work/capture.out" "$rate" "$mark" || fail "wrong sound"
python3 "$checks" silent "$work/capture.out" "$rate" "$pause_mark" "$resume_mark" ||
  fail "sound while paused"
[[ $(grep_log $'Suspend\tfalse') -eq 1 ]] || fail "Suspend(false) not received exactly once"
[[ $(grep -c -e $'^Inhibit\t' "$work/logind.log") -eq 1 ]] || fail "not one Inhibit"
[[ $(grep_log $'InhibitReleased\t1') -eq 1 ]] || fail "the inhibitor not released once"
[[ $(grep -c -v -e '^Inhibit' -e $'^Suspend\tfalse$' "$work/logind.log") -eq 0 ]] ||
  fail "logind received other calls"
say "passed"
