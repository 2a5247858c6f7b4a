#!/usr/bin/env bash
# Prints the time from launching the player to its window being shown, and its memory then.
# Usage: bench/startup/startup.sh [path/to/Player] [runs]
set -euo pipefail
player=${1:-build/src/Player}
runs=${2:-5}
display=:97

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

export DISPLAY=$display SDL_AUDIODRIVER=dummy
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  "$player" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do sleep 0.005; done
  shown=$(date +%s%N)
  sleep 0.5  # let the first paint and the folder listing settle
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  awk -v run="$run" -v ns=$((shown - start)) -v kib="$rss" \
    'BEGIN { printf "run %d: window shown after %6.1f ms, resident memory %6.1f MiB\n", run, ns / 1e6, kib / 1024 }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
