#!/usr/bin/env bash
# The real player on Wayland, at twice the scale, end to end.
#
#   tests/e2e/wayland_e2e.sh PLAYER FAKE_LOGIND BUS_CONFIG
#
# Starts a headless weston of its own (no XWayland, so the player cannot fall back to X11; an
# output scaled 2x), a PulseAudio daemon with a null sink, and a private bus (BUS_CONFIG)
# standing in for the system and the session bus, with FAKE_LOGIND on it. The player runs with
# QT_QPA_PLATFORM=wayland on a folder given on its command line: 1-low.wav 440 Hz, 2-mid.mp3
# 660 Hz and 3-rest.wav, silence.
#
# Headless weston has no input devices, and nothing in Debian feeds it input from a script; so
# the set is started over the bus as a media key does (playerctl play-pause), and, the set size
# being the layout's 10, the set is stopped over the bus (playerctl stop) once its third track,
# the silence, has started: what is heard is a set of the two tones. Checked from outside: the
# window shows at its fixed size at the output's scale, its own title bar included, and
# collapses while the set runs; the null sink's monitor hears 440 Hz then 660 Hz and nothing
# after the stop; the idle inhibitor is taken and released; a Quit over the bus closes the
# window, the player ends with status 0 and the desktop is bare again.
#
# E2E_KEEP=1 keeps the work folder (tones, recording, screenshots, logs) afterwards.
#
# Needs weston, qt6-wayland, pulseaudio, pulseaudio-utils, dbus-daemon, playerctl, ffmpeg, sox,
# python3.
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
scale=2
# The window's outer size in output pixels: the layout's client area under the title bar the
# player draws itself on Wayland (26 pixels), expanded and collapsed.
expanded="$((685 * scale)) $(((608 + 26) * scale))"
collapsed="$((685 * scale)) $((300 * scale))"

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/tirvo-wayland-e2e.XXXXXX")")
player_pid=
capture_pid=
seen=
# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

show_logs() {
  local log
  [[ -z "$seen" ]] || echo "the window last seen at: $seen"
  for log in player.err logind.log pulse.err weston.err; do
    [[ -s "$work/$log" ]] && { echo "--- $log"; grep -v '^W: ' "$work/$log" | tail -n 20; }
  done
}

# window_size "WIDTH HEIGHT": the window, all that covers the desktop, has this size.
window_size() {
  running "$player_pid" || fail "the player ended"
  seen=$(on_wayland_desktop) || return 1
  [[ $seen == *" $1" ]]
}

start_player() {
  local runtime="$work/runtime"
  mkdir -m 700 "$runtime"
  XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=pulseaudio NO_AT_BRIDGE=1 \
    spawn player "$player" "$work/tones"
  player_pid=${pids[-1]}
  await 90 "the window at $expanded" window_size "$expanded"
}

title_is() { [[ $(mpris metadata xesam:title 2>/dev/null) == "$1" ]]; }
media_controls() { [[ $(mpris status 2>/dev/null) == Stopped ]]; }
player_ended() { ! running "$player_pid"; }

say "work folder $work"
make_tones
rm "$work/tones/3-high.aiff"
sox -n -r 22050 -b 16 -c 1 "$work/tones/3-rest.wav" trim 0 10
start_bus_with_logind "$bus_config" "$fake_logind"
start_sound_server
start_weston "$scale"
start_player
say "window shown at $seen, player $player_pid"
await 10 "the media controls on the bus" media_controls

start_capture capture "$rate"
mpris play-pause
await 20 "the third track" title_is 3-rest.wav
mark=$(capture_size)
mpris stop
say "third track started; set stopped"
released() { (($(grep_log $'InhibitReleased\t1') > 0)); }
await 10 "the idle inhibitor to be released" released
# The set collapsed the window, and a stopped set leaves it so.
await 60 "the window to collapse to $collapsed" window_size "$collapsed"
say "window collapsed to $seen"
# The recording goes on while nothing more may sound.
recorded_past() { (($(capture_size) >= $1)); }
await 10 "1.5 s of recording past the stop" recorded_past $((mark + rate * 3))
end "$capture_pid"

# A desktop's Quit request, which playerctl does not send.
dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.tirvo_prehravac \
  /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Quit
await 20 "the player to end" player_ended
status=0
wait "$player_pid" || status=$?
((status == 0)) || fail "the player ended with status $status"
await 60 "the desktop to be bare" desktop_bare
say "window closed, player ended with status 0"

echo "--- logind calls"
cat "$work/logind.log"
python3 "$checks" tones "$work/capture.out" "$rate" "$mark" || fail "wrong sound"
[[ $(grep -c -e $'^Inhibit\t' "$work/logind.log") -eq 1 ]] || fail "not one Inhibit"
[[ $(grep_log $'InhibitReleased\t1') -eq 1 ]] || fail "the inhibitor not released once"
[[ $(grep -c -v -e '^Inhibit' "$work/logind.log") -eq 0 ]] || fail "logind received other calls"
say "passed"
