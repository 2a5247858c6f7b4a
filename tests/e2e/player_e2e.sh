#!/usr/bin/env bash
# The real player end to end, driven as a user drives it.
#
#   tests/e2e/player_e2e.sh PLAYER FAKE_LOGIND BUS_CONFIG
#
# Starts Xvfb on a free display, a PulseAudio daemon of its own with a null sink, and a private
# bus (BUS_CONFIG) standing in for the system bus, with FAKE_LOGIND on it. Makes a folder of
# three tones: 1-low-čé.wav 440 Hz (its name in CP1250, as copied from an old Windows disk, so
# no UTF-8), 2-mid.mp3 660 Hz, 3-high.aiff 880 Hz. Then, with xdotool's
# mouse and keyboard events, it opens that folder in the folder list, makes the set size 2 and
# arms sleep after the set; the set is started by pressing play-pause once over the private bus,
# which also stands in for the session bus, as a media key does (playerctl, MPRIS 2); playerctl
# then reads the status and the track's title and URL. Checked from outside: the null sink's
# monitor hears 440 Hz then 660 Hz and never 880 Hz; logind receives Suspend(false) once,
# after the second tone; the idle inhibitor taken at the start is released; the window collapses
# and shows the counter, the Stop picture and the pause face while playing, and is back at rest
# after the set; the player still runs. Every process started here is ended by its id.
#
# E2E_KEEP=1 keeps the work folder (tones, recording, screen grabs, logs) afterwards;
# E2E_SCREENSHOT=FILE.png saves the screen as it was at a failure.
#
# Needs xvfb, xdotool, pulseaudio, pulseaudio-utils, dbus-daemon, playerctl, ffmpeg, sox, python3.
set -euo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: $0 PLAYER FAKE_LOGIND BUS_CONFIG" >&2
  exit 2
fi
player=$1
fake_logind=$2
bus_config=$3
checks=$(cd "$(dirname "$0")" && pwd)/e2e_check.py
rate=16000 # of the recording: mono s16le

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/tirvo-e2e.XXXXXX")")
player_pid=
parec_pid=
unfit=
# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

show_logs() {
  local log
  [[ -z "$unfit" ]] || echo "the window unlike its state in:$unfit"
  # The sound server's warnings (run as root, no cookie, no session bus) are always there.
  for log in player.err logind.log pulse.err xvfb.err; do
    [[ -s "$work/$log" ]] && { echo "--- $log"; grep -v '^W: ' "$work/$log" | tail -n 20; }
  done
}

# A desktop's media controls, on the private bus.
mpris() { playerctl --player=tirvo_prehravac "$@"; }
grep_log() { grep -c -x -e "$1" "$work/logind.log" 2>/dev/null || true; }

low=$'1-low-\xe8\xe9.wav' # "1-low-čé.wav" in CP1250
make_tones() {
  mkdir "$work/tones"
  sox -n -r 22050 -b 16 -c 1 "$work/tones/$low" synth 1.5 sine 440 vol 0.4
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi \
    -i "sine=frequency=660:sample_rate=44100:duration=1.5" -af volume=0.4 -ac 2 \
    -c:a libmp3lame -b:a 64k "$work/tones/2-mid.mp3"
  sox -n -r 16000 -b 16 -c 1 "$work/tones/3-high.aiff" synth 1.5 sine 880 vol 0.4
}

start_bus() {
  local address="unix:path=$work/bus"
  spawn bus dbus-daemon --config-file="$bus_config" --nofork --print-address=1 \
    --address="$address"
  await 10 "the private bus" test -s "$work/bus.out"
  # The same bus stands in for the session bus, so nothing launches a bus of its own.
  export DBUS_SYSTEM_BUS_ADDRESS=$address DBUS_SESSION_BUS_ADDRESS=$address
  spawn logind "$fake_logind" --address "$address" --log "$work/logind.log"
  await 10 "the fake logind" grep -q ready "$work/logind.out"
}

start_sound_server() {
  local dir="$work/pulse"
  mkdir -m 700 "$dir"
  cat >"$dir/server.pa" <<EOF
load-module module-null-sink sink_name=e2e
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
EOF
  # Its own home and runtime folders keep it from every other sound server; it runs as root
  # with no more than a warning.
  HOME=$dir XDG_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir PULSE_STATE_PATH=$dir \
    spawn pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-target=stderr -F "$dir/server.pa"
  await 20 "PulseAudio" test -S "$dir/native"
  export PULSE_SERVER="unix:$dir/native"
  # A client that stays connected keeps the daemon from stalling at the start of playback.
  spawn keepalive pacat --raw --format=s16le --rate=8000 --channels=1 /dev/zero
}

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

# window_shows rest|running: every region as at rest, or every region unlike its rest. The
# regions that do not fit are left in $unfit.
unfit=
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

capture_size() { stat -c %s "$work/capture.out" 2>/dev/null || echo 0; }
capture_grows() { (($(capture_size) > 0)); }

say "work folder $work"
make_tones
start_bus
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

spawn capture parec -d e2e.monitor --raw --format=s16le --channels=1 --rate="$rate" \
  --latency-msec=50
parec_pid=${pids[-1]}
await 10 "the recording to start" capture_grows
say "recording; starting the set"

# The player publishes its media controls once its window is up.
media_controls() { [[ $(mpris status 2>/dev/null) == Stopped ]]; }
await 10 "the media controls on the bus" media_controls
mpris play-pause
await 10 "the window to show a running set" window_shows running
status=$(mpris status)
title=$(mpris metadata xesam:title)
[[ $status == Playing ]] || fail "the desktop sees the status $status"
url=$(mpris metadata xesam:url)
case $title in
  1-low-čé.wav) [[ $url == "file://$work/tones/1-low-%E8%E9.wav" ]] ;;
  2-mid.mp3) [[ $url == "file://$work/tones/2-mid.mp3" ]] ;;
  *) fail "the desktop sees the track $title" ;;
esac || fail "the desktop sees the track $title at $url"
say "the desktop sees $status $title at $url"
height=$(window_geometry HEIGHT)
((height <= 320)) || fail "the window did not collapse (height $height)"
say "set running, window collapsed to $height"

suspend_count() { (($(grep_log $'Suspend\tfalse') > 0)); }
await 30 "logind to receive Suspend" suspend_count
mark=$(capture_size)
say "Suspend received"
sleep 1.5
kill "$parec_pid"
wait "$parec_pid" 2>/dev/null || true

released() { (($(grep_log $'InhibitReleased\t1') > 0)); }
await 10 "the idle inhibitor to be released" released
await 10 "the window to come to rest" window_shows rest
running "$player_pid" || fail "the player is no longer running"

echo "--- logind calls"
cat "$work/logind.log"
python3 "$checks" tones "$work/capture.out" "$rate" "$mark" || fail "wrong sound"
[[ $(grep_log $'Suspend\tfalse') -eq 1 ]] || fail "Suspend(false) not received exactly once"
[[ $(grep -c -e $'^Inhibit\t' "$work/logind.log") -eq 1 ]] || fail "not one Inhibit"
[[ $(grep_log $'InhibitReleased\t1') -eq 1 ]] || fail "the inhibitor not released once"
[[ $(grep -c -v -e '^Inhibit' -e $'^Suspend\tfalse$' "$work/logind.log") -eq 0 ]] ||
  fail "logind received other calls"
say "passed"
