#!/usr/bin/env bash
# Prints the time from launch to the window shown and the resident memory then, for the player,
# a bare Qt window (the floor) and the player's layout with the same widgets and nothing else, in
# interleaved runs on one private display, with the medians and the player's ratios to the floor;
# then the time from a click on Play to the first sample at a sound server, cold and warm.
# Usage: bench/startup/startup.sh [build-dir] [runs]   (default: build 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
runs=${2:-7}
programs=("$build/src/Player" "$build/bench/startup/bare_window" "$build/bench/startup/same_widgets")
export SDL_AUDIODRIVER=dummy

# measure PROGRAM: prints "MICROSECONDS KIB" for one launch.
measure() { python3 "$root/bench/startup/shown.py" "$1"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tirvo-startup.XXXXXX")
results=$work/results
# shellcheck source-path=SCRIPTDIR source=../../support/support.sh
source "$root/support/support.sh"
start_display
for run in $(seq "$runs"); do
  for program in "${programs[@]}"; do
    read -r micros kib < <(measure "$program")
    name=$(basename "$program")
    echo "$name $micros $kib" >>"$results"
    awk -v run="$run" -v name="$name" -v us="$micros" -v kib="$kib" 'BEGIN {
      printf "run %d %-12s window shown after %7.1f ms, resident %6.1f MiB\n", run, name,
        us / 1000, kib / 1024 }'
  done
done

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
for name in Player bare_window same_widgets; do
  shown=$(awk -v n="$name" '$1 == n { print $2 }' "$results" | median)
  rss=$(awk -v n="$name" '$1 == n { print $3 }' "$results" | median)
  echo "$name $shown $rss"
done | awk '{ ms[$1] = $2 / 1000; mib[$1] = $3 / 1024 }
  END {
    printf "median  Player: %.1f ms, %.1f MiB   bare Qt window: %.1f ms, %.1f MiB   same widgets: %.1f ms, %.1f MiB\n",
      ms["Player"], mib["Player"], ms["bare_window"], mib["bare_window"], ms["same_widgets"],
      mib["same_widgets"]
    printf "ratio to the bare window: shown %.2f (goal 1.3), resident %.2f (goal 1.2)\n",
      ms["Player"] / ms["bare_window"], mib["Player"] / mib["bare_window"]
    printf "ratio to the same widgets: shown %.2f, resident %.2f\n",
      ms["Player"] / ms["same_widgets"], mib["Player"] / mib["same_widgets"]
  }'

echo "click to sound:"
# The sound goes to a sound server of its own here, not to the silent driver above.
start_sound_server
env -u SDL_AUDIODRIVER python3 "$root/bench/startup/click_to_sound.py" "$build" "$runs"
