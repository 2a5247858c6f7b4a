#!/usr/bin/env bash
# Runs a command on a private Xvfb display of its own and, with --sound, beside a PulseAudio
# daemon of its own with the null sink "null" (PULSE_SERVER points at it), and ends them
# afterwards; support/support.sh starts them.
#
#   scripts/with-servers.sh [--sound] COMMAND [ARG...]
#
# Needs xvfb, and with --sound pulseaudio and pulseaudio-utils.
set -euo pipefail

sound=false
[[ ${1:-} == --sound ]] && { sound=true; shift; }
if [[ $# -lt 1 ]]; then
  echo "usage: $0 [--sound] COMMAND [ARG...]" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tirvo-servers.XXXXXX")
show_logs() { tail -n 20 "$work"/*.err; }
# shellcheck source-path=SCRIPTDIR source=../support/support.sh
source "$(dirname "$0")/../support/support.sh"
start_display
if $sound; then start_sound_server; fi
status=0
"$@" || status=$?
exit "$status"
