#!/usr/bin/env bash
# Runs a command on a private Xvfb display of its own and ends the display afterwards.
#
#   scripts/with-xvfb.sh COMMAND [ARG...]
#
# Xvfb picks a free display itself (-displayfd), so several runs can share a machine. Gives up
# when the display is not up within 20 s. Needs xvfb (Debian package xvfb).
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
  >/dev/null 2>"$work/xvfb.err" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

for _ in $(seq 200); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.err" >&2; echo "$0: Xvfb ended" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "$0: no display after 20 s" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
"$@"
