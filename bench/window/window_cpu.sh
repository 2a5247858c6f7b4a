#!/usr/bin/env bash
# Prints what a set costs played in the real window: the CPU seconds of the player and of the
# sound server over the same span of one long mp3, beside mpg123 (the leanest established player,
# headless) playing the same file to the same server. The window plays with the desktop's
# accessibility bridge off, then on with a listener registered for every event, as a screen
# reader is; each is also given as a ratio to mpg123's player + server.
#
# Usage: bench/window/window_cpu.sh [build-dir] [seconds] [rounds]   (default: build 40 2)
# Needs the test packages and, from scripts/install-deps.sh --bench, mpg123 and python3-pyatspi.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-build}")
seconds=${2:-40}
rounds=${3:-2}
work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/tirvo-window-cpu.XXXXXX")")
show_logs() { tail -n 5 "$work"/*.err; }
# shellcheck source=../../support/support.sh
source "$root/support/support.sh"

start_bus_with_logind "$root/support/private-system-bus.conf" "$build/support/fake_logind"
# The player's media controls and the accessibility bridge speak on the session bus.
start_session_bus
start_display
start_sound_server
server_pid=$(pgrep -f -- "socket=$work/pulse/native")
mkdir "$work/set"
ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=440:duration=$((seconds + 30))" \
  -ac 2 -ar 44100 -b:a 128k "$work/set/long.mp3"

# cpu PID: the nanoseconds its threads have run, from the scheduler's own count: the clock ticks
# of /proc/PID/stat are 10 ms, and the window spends only about 0.15 s in 40 s.
cpu() { cat "/proc/$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.0f\n", ns }'; }
# Streams playing besides the client that keeps the server awake.
playing() { (($(pactl list short sink-inputs | wc -l) > 1)); }
shown() { xdotool search --onlyvisible --pid "$1" >/dev/null; }

# measure PID NAME: the CPU seconds of PID and of the server over the next $seconds, as one line.
measure() {
  local player0 server0
  player0=$(cpu "$1")
  server0=$(cpu "$server_pid")
  sleep "$seconds"
  echo "$2 $(($(cpu "$1") - player0)) $(($(cpu "$server_pid") - server0))" >>"$work/figures"
}

window() {
  local name=$1 player window
  env "${@:2}" "$build/src/Player" "$work/set" >"$work/player.out" 2>"$work/player.err" &
  player=$!
  await 20 "the window" shown "$player"
  window=$(xdotool search --onlyvisible --pid "$player" | head -n 1)
  # The file list fills after the window shows: until it has, a click on Play starts nothing.
  for _ in 1 2 3 4 5; do
    xdotool mousemove --window "$window" --sync 43 56 click 1
    within 3 playing && break
  done
  playing || fail "the set did not start"
  xdotool mousemove --window "$window" 200 200 # off the pictures, as a listener would leave it
  measure "$player" "$name"
  end "$player"
}

reference() {
  mpg123 -q -o pulse "$work/set/long.mp3" >"$work/mpg123.out" 2>"$work/mpg123.err" &
  local player=$!
  await 10 "mpg123's stream" playing
  measure "$player" mpg123
  end "$player"
}

for round in $(seq "$rounds"); do
  say "round $round of $rounds, $seconds s each"
  reference
  window window
  # Debian's own Python, which holds pyatspi, whatever python3 the PATH finds first.
  spawn listener /usr/bin/python3 "$root/bench/window/a11y_listener.py"
  await 20 "the accessibility listener" grep -qs listening "$work/listener.out"
  window window+a11y QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  end "${pids[-1]}"
  say "the listener heard $(tail -n 1 "$work/listener.out") accessibility events"
  unset 'pids[-1]'
done

awk -v seconds="$seconds" '
  { player[$1] += $2 / 1e9; server[$1] += $3 / 1e9; runs[$1]++ }
  END {
    printf "CPU seconds per %d s of one mp3 (mean of %d runs):\n", seconds, runs["mpg123"]
    printf "%-14s %8s %8s %8s %8s\n", "", "player", "server", "total", "ratio"
    reference = (player["mpg123"] + server["mpg123"]) / runs["mpg123"]
    split("mpg123 window window+a11y", order, " ")
    for (i = 1; i <= 3; i++) {
      name = order[i]
      p = player[name] / runs[name]; s = server[name] / runs[name]
      printf "%-14s %8.3f %8.3f %8.3f %8.2f\n", name, p, s, p + s, (p + s) / reference
    }
    print "goal: the window with its player at most 0.5 of mpg123 with its player"
  }' "$work/figures"
