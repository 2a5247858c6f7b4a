#!/usr/bin/env bash
# Prints the time from launching the player to its window being shown, and its memory then.
# Usage: bench/startup/startup.sh [path/to/Player] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [[ -z "${TIRVO_ON_XVFB:-}" ]]; then
  exec env TIRVO_ON_XVFB=1 "$root/scripts/with-xvfb.sh" "$0" "$@"
fi
player=${1:-build/src/Player}
runs=${2:-5}

export SDL_AUDIODRIVER=dummy
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  "$player" >/dev/null 2>&1 &
  pid=$!
  deadline=$((start + 20000000000))
  until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "run $run: the player ended before its window showed" >&2; exit 1; }
    (($(date +%s%N) < deadline)) || { echo "run $run: no window after 20 s" >&2; kill "$pid"; exit 1; }
    sleep 0.005
  done
  shown=$(date +%s%N)
  sleep 0.5  # let the first paint and the folder listing settle
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  awk -v run="$run" -v ns=$((shown - start)) -v kib="$rss" \
    'BEGIN { printf "run %d: window shown after %6.1f ms, resident memory %6.1f MiB\n", run, ns / 1e6, kib / 1024 }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
