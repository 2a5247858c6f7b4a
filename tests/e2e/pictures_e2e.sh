#!/usr/bin/env bash
# The real player under Xvfb, its mouse moved over the picture buttons before any click.
#
#   tests/e2e/pictures_e2e.sh PLAYER BUS_CONFIG
#
# A display without a window manager need never activate a new window, while the mouse can
# already cross it. The player runs twice, each time a copy of it in a folder of its own with
# a "Buttons" folder beside it, started from another folder on a folder of one tone (so the Play
# pictures are enabled and show the pointer over them), on a private bus (BUS_CONFIG)
# standing in for the session and system buses, with no sound server to reach:
#  1. Every skin picture there. The mouse crosses the Play pictures of both players and leaves
#     them, with no click: the set's Play picture turns from the built-in picture to the skin's,
#     no error box opens, and the player still runs.
#  2. "Play up.jpg" missing. The mouse leaves the set's Play picture: one error box opens and
#     the player still runs. Closed with Enter, and the mouse leaving the preview's Play picture:
#     again one box, and the player still runs.
# Every process started here is ended by its id.
#
# E2E_KEEP=1 keeps the work folder (screen grabs, logs) afterwards; E2E_SCREENSHOT=FILE.png
# saves the screen as it was at a failure.
#
# Needs xvfb, xdotool, dbus-daemon, ffmpeg, sox, python3.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 PLAYER BUS_CONFIG" >&2
  exit 2
fi
player=$1
bus_config=$2
checks=$(cd "$(dirname "$0")" && pwd)/e2e_check.py
buttons=$(dirname "$player")/Buttons

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/tirvo-pictures.XXXXXX")")
player_pid=
# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

show_logs() {
  local log
  for log in "$work"/player*.err "$work/xvfb.err"; do
    [[ -s "$log" ]] && { echo "--- ${log##*/}"; tail -n 20 "$log"; }
  done
}

# install NAME [MISSING]: a copy of the player in its own folder, with every skin picture but
# MISSING beside it.
install() {
  mkdir -p "$work/$1/Buttons"
  cp "$player" "$work/$1/Player"
  cp "$buttons"/* "$work/$1/Buttons/"
  # The built-in picture and the skin's "Play up.jpg" look alike; here the skin shows the
  # stop square instead, so the screen tells which of the two is drawn.
  cp "$buttons/Stop up.jpg" "$work/$1/Buttons/Play up.jpg"
  [[ -z "${2:-}" ]] || rm "$work/$1/Buttons/$2"
}

# start_player NAME: runs the copy NAME from the work folder, which holds no skin pictures.
start_player() {
  local runtime="$work/runtime-$1"
  mkdir -m 700 "$runtime"
  # No sound server answers there, and the silent output is never opened.
  XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb PULSE_SERVER=unix:$work/none \
    SDL_AUDIODRIVER=dummy NO_AT_BRIDGE=1 spawn "player-$1" env -C "$work" "$work/$1/Player" \
    "$work/music"
  player_pid=${pids[-1]}
  await 30 "the player's window" find_window
  await 10 "the window to be painted" set_play_drawn
}
set_play_drawn() { grab drawn && python3 "$checks" drawn "$work/drawn.rgb"; }

find_window() {
  running "$player_pid" || fail "the player ended at start"
  window=$(xdotool search --all --onlyvisible --pid "$player_pid" --name Tirvo | head -n 1) || true
  [[ -n "$window" ]]
}

# The error boxes made: windows of the player named by its title, shown or not yet (a box that
# its own opening re-enters is made but never shown).
boxes() { xdotool search --all --pid "$player_pid" --name '^Player$' 2>/dev/null || true; }
box_count() { boxes | grep -c . || true; }
boxes_open() { (($(box_count) == $1)); }
shown_boxes() {
  xdotool search --all --onlyvisible --pid "$player_pid" --name '^Player$' 2>/dev/null || true
}

# The Play pictures' rectangles in the client area: left top width height.
set_play=(8 21 70 70)
preview_play=(8 274 29 28)

# hover LEFT TOP WIDTH HEIGHT: the pointer onto the middle of a picture, and away to a point over
# no control once the picture shows the pointer over it (its "mmove" face: the pictures are
# enabled, as the player is started on a folder with an audio file). Qt keeps only the last of
# the moves that wait in its queue, so a move away sent at once could hide the move onto it.
hover() {
  grab before "$@"
  xdotool mousemove --window "$window" --sync $(($1 + $3 / 2)) $(($2 + $4 / 2))
  await 10 "the picture to show the pointer over it" region_changed "$@"
  xdotool mousemove --window "$window" --sync 145 98
}
region_changed() {
  alive "with the pointer over a picture"
  grab now "$@" && ! python3 "$checks" same "$work/before.rgb" "$work/now.rgb"
}

# grab NAME LEFT TOP WIDTH HEIGHT: a rectangle of the client area as the screen shows it, as
# raw rgb24 (the set's Play picture when no rectangle is given).
grab() {
  local name=$1 x y
  shift
  (($# == 4)) || set -- "${set_play[@]}"
  x=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^X=//p')
  y=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^Y=//p')
  ffmpeg -nostdin -hide_banner -loglevel error -y -f x11grab -framerate 100 -probesize 32 \
    -analyzeduration 0 -draw_mouse 0 -video_size "$3x$4" -i "$DISPLAY+$((x + $1)),$((y + $2))" \
    -frames:v 1 -f rawvideo -pix_fmt rgb24 "$work/$name.rgb"
}
alive() { running "$player_pid" || fail "the player is no longer running ($1)"; }

picture_changed() {
  alive "$1"
  boxes_open 0 || fail "$(box_count) error boxes made with every picture there"
  grab now && ! python3 "$checks" same "$work/built-in.rgb" "$work/now.rgb"
}

# box_shown WHAT: an error box is open; fails the test at once when the player has ended.
box_shown() {
  alive "$1"
  [[ -n "$(shown_boxes)" ]]
}
# one_box WHAT: exactly one error box stays open for a second, and the player runs on.
one_box() {
  await 10 "an error box $1" box_shown "$1"
  if within 1 more_boxes_or_none; then
    fail "$(box_count) error boxes $1$(running "$player_pid" || echo ', and the player ended')"
  fi
}
more_boxes_or_none() { ! running "$player_pid" || ! boxes_open 1; }

say "work folder $work"
mkdir "$work/music"
sox -n -r 22050 -c 1 "$work/music/tone.wav" synth 1 sine 440
start_bus "$bus_config"
start_display
say "display $DISPLAY"

install full
start_player full
say "every picture there: player $player_pid, window $window"
grab built-in
hover "${set_play[@]}"
hover "${preview_play[@]}"
await 10 "the skin's picture on the set's Play picture" \
  picture_changed "after the mouse crossed the Play pictures"
boxes_open 0 || fail "$(box_count) error boxes made with every picture there"
end "$player_pid"

install missing "Play up.jpg"
start_player missing
say "\"Play up.jpg\" missing: player $player_pid, window $window"
hover "${set_play[@]}"
one_box "after the mouse left the set's Play picture"
[[ -z "${E2E_KEEP:-}" ]] ||
  ffmpeg -nostdin -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$work/box.png"

box=$(shown_boxes | head -n 1)
xdotool mousemove --window "$box" --sync 10 10
xdotool key Return
await 10 "the box to close" boxes_open 0
alive "after the box closed"
hover "${preview_play[@]}"
one_box "after the mouse left the preview's Play picture"
say "passed"
