# shellcheck shell=bash
# The one way the scripts start what they run beside the program, the same as the C++ tests'
# support/ library: a private Xvfb display, a sound server of its own (PulseAudio or PipeWire)
# with a null sink "null", a private bus with the fake logind, each ended on exit; log lines,
# waiting with a deadline, failing with the logs. A script sets work (its folder, removed on
# exit unless E2E_KEEP is set) before sourcing this, and may define show_logs, which prints
# what its failure should show.

: "${work:?the script sets its work folder before sourcing this}"
started=${EPOCHREALTIME/[.,]/}
pids=()

say() {
  local now=${EPOCHREALTIME/[.,]/}
  printf '[%6.2f s] %s\n' "$(((now - started) / 10000))e-2" "$*"
}

running() { kill -0 "$1" 2>/dev/null; }

# end PID: asks a process started here to end, and kills it after two seconds.
end() {
  kill "$1" 2>/dev/null || return 0
  for _ in {1..20}; do
    running "$1" || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

cleanup() {
  local pid i
  local -a live
  # Only the processes still running: the id of one that has ended may belong to another.
  mapfile -t live < <(jobs -pr)
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    [[ " ${live[*]} " == *" ${pids[i]} "* ]] && kill "${pids[i]}" 2>/dev/null
  done
  for pid in "${live[@]}"; do end "$pid"; done
  [[ -n "${E2E_KEEP:-}" ]] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# fail MESSAGE: ends the script with the message, a screenshot in E2E_SCREENSHOT when that is
# set, and what show_logs prints.
fail() {
  echo "FAIL: $*" >&2
  if [[ -n "${E2E_SCREENSHOT:-}" && -n "${DISPLAY:-}" ]]; then
    ffmpeg -nostdin -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$E2E_SCREENSHOT" || true
  fi
  if declare -F show_logs >/dev/null; then show_logs >&2; fi
  exit 1
}

# within SECONDS COMMAND...: polls the command every 0.1 s; false if it never succeeds.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# await SECONDS WHAT COMMAND...: the same, failing the script when time runs out.
await() {
  within "$1" "${@:3}" || fail "timed out waiting for $2"
}

# spawn NAME COMMAND...: starts the command in the background, its output in NAME.out and .err.
spawn() {
  local name=$1
  shift
  "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
}

# start_display: a private Xvfb display; Xvfb picks a free one itself, so several runs can share
# a machine. Sets DISPLAY.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.out" 2>"$work/xvfb.err" &
  pids+=($!)
  await 20 "Xvfb" test -s "$work/display"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
}

# start_bus BUS_CONFIG: a private bus (support/private-system-bus.conf) standing in for the
# system and the session bus, so nothing reaches a real one or launches a bus of its own.
start_bus() {
  local address="unix:path=$work/bus"
  spawn bus dbus-daemon --config-file="$1" --nofork --print-address=1 --address="$address"
  await 10 "the private bus" test -s "$work/bus.out"
  export DBUS_SYSTEM_BUS_ADDRESS=$address DBUS_SESSION_BUS_ADDRESS=$address
}

# start_bus_with_logind BUS_CONFIG FAKE_LOGIND: the private bus with the fake logind on it
# writing its calls to logind.log.
start_bus_with_logind() {
  start_bus "$1"
  spawn logind "$2" --address "$DBUS_SYSTEM_BUS_ADDRESS" --log "$work/logind.log"
  await 10 "the fake logind" grep -qs ready "$work/logind.out"
}

# start_session_bus: a session bus of the desktop's own kind, where services such as the
# accessibility bus start on demand; sets DBUS_SESSION_BUS_ADDRESS.
start_session_bus() {
  spawn session dbus-daemon --session --nofork --print-address=1 \
    --address="unix:path=$work/session-bus"
  await 10 "the session bus" test -s "$work/session.out"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/session-bus"
}

start_pulseaudio() {
  local dir="$work/pulse"
  mkdir -m 700 "$dir"
  # Its own home and runtime folders keep it from every other sound server; it runs as root
  # with no more than a warning.
  HOME=$dir XDG_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir PULSE_STATE_PATH=$dir \
    spawn pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-target=stderr -L "module-null-sink sink_name=null rate=44100 channels=2" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native"
  await 20 "PulseAudio" test -S "$dir/native"
  export PULSE_SERVER="unix:$dir/native"
}

# PipeWire as a desktop session starts it: the daemon, wireplumber to link the streams, and the
# Pulse server that the player talks to; the null sink is made through that server.
start_pipewire() {
  local dir="$work/pipewire"
  mkdir -m 700 "$dir"
  # Its own home, runtime, configuration and state folders keep it from every other server.
  local -a env=(HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/config"
    XDG_STATE_HOME="$dir/state" PIPEWIRE_RUNTIME_DIR="$dir")
  spawn pipewire env "${env[@]}" pipewire
  await 20 "PipeWire" test -S "$dir/pipewire-0"
  spawn wireplumber env "${env[@]}" wireplumber
  spawn pipewire-pulse env "${env[@]}" pipewire-pulse
  await 20 "PipeWire's Pulse server" test -S "$dir/pulse/native"
  export PULSE_SERVER="unix:$dir/pulse/native"
  # wireplumber, once it runs the session, offers a sink of its own where there is no device.
  await 20 "wireplumber" sink_named auto_null
  pactl load-module module-null-sink sink_name=null >/dev/null
  await 10 "the null sink" sink_named null
  pactl set-default-sink null
}

sink_named() { pactl list short sinks 2>/dev/null | cut -f 2 | grep -q -x "$1"; }

# start_sound_server: a sound server of its own with the null sink "null" (44.1 kHz stereo;
# record its monitor, null.monitor), as $server names it (pulseaudio, the default, or
# pipewire); sets PULSE_SERVER.
start_sound_server() {
  "start_${server:-pulseaudio}"
  # A client that stays connected keeps the daemon from stalling at the start of playback; at
  # 44.1 kHz, so the sink stays at the rate of what the player sends.
  spawn keepalive pacat --raw --format=s16le --rate=44100 --channels=2 /dev/zero
}
