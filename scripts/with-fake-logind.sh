#!/bin/sh
# Runs a command with a private bus standing in for the system bus and a fake logind on it,
# so the program's power requests are recorded instead of carried out.
#
#   scripts/with-fake-logind.sh [--refuse | --never-answer] LOG_FILE COMMAND [ARG...]
#
# The command sees DBUS_SYSTEM_BUS_ADDRESS pointing at the private bus. Every call to logind's
# manager is appended to LOG_FILE as one line of tab-separated fields ("Suspend<TAB>false",
# "Inhibit<TAB>idle<TAB>who<TAB>why<TAB>block", "InhibitReleased<TAB>1", ...). The fake
# program is taken from FAKE_LOGIND, by default build/tests/integration/support/fake_logind.
# Needs dbus-daemon (Debian package dbus-daemon).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
fake=${FAKE_LOGIND:-$root/build/tests/integration/support/fake_logind}
answer=
case "${1:-}" in
  --refuse | --never-answer) answer=$1; shift ;;
esac
if [ $# -lt 2 ]; then
  echo "usage: $0 [--refuse | --never-answer] LOG_FILE COMMAND [ARG...]" >&2
  exit 2
fi
log=$1
shift
[ -x "$fake" ] || { echo "$0: no fake logind at $fake (build the tests first)" >&2; exit 2; }

work=$(mktemp -d)
bus_pid=
fake_pid=
cleanup() {
  [ -n "$fake_pid" ] && kill "$fake_pid" 2>/dev/null || true
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Waits up to five seconds for a file to hold some text.
await() {
  tries=50
  until [ -s "$1" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { echo "$0: $2 did not start" >&2; exit 1; }
    sleep 0.1
  done
}

address="unix:path=$work/system_bus_socket"
export DBUS_SYSTEM_BUS_ADDRESS="$address"
dbus-daemon --config-file="$root/tests/integration/support/private-system-bus.conf" \
  --nofork --print-address=1 --address="$address" >"$work/bus.out" &
bus_pid=$!
await "$work/bus.out" "the private dbus-daemon"

# shellcheck disable=SC2086 # $answer is one option or nothing
"$fake" --address "$address" --log "$log" $answer >"$work/fake.out" &
fake_pid=$!
await "$work/fake.out" "the fake logind"

status=0
"$@" || status=$?
exit "$status"
