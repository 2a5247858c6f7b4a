# shellcheck shell=bash
# What the end-to-end scripts share: their log lines, the processes they start and end, waiting
# with a deadline, failing with the logs, and a private Xvfb display. A script sets work (its
# folder) before sourcing this, and defines show_logs, which prints what its failure should show.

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

fail() {
  echo "FAIL: $*" >&2
  if [[ -n "${E2E_SCREENSHOT:-}" && -n "${DISPLAY:-}" ]]; then
    ffmpeg -nostdin -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$E2E_SCREENSHOT" || true
  fi
  show_logs >&2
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

# await SECONDS WHAT COMMAND...: the same, failing the test when time runs out.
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

start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.out" 2>"$work/xvfb.err" &
  pids+=($!)
  await 20 "Xvfb" test -s "$work/display"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
}

# What the runs of the set player share: its tones, the buses, the sound server, the recording.

# make_tones: the folder tones/ of three 3 s tones: $low (1-low.wav unless set) 440 Hz,
# 2-mid.mp3 660 Hz and 3-high.aiff 880 Hz. Under PipeWire 2-mid.mp3 holds an AAC stream, as a
# renamed download does.
make_tones() {
  local coding=(-c:a libmp3lame -b:a 64k -f mp3)
  [[ ${server:-pulseaudio} == pulseaudio ]] || coding=(-c:a aac -b:a 64k -f adts)
  mkdir "$work/tones"
  sox -n -r 22050 -b 16 -c 1 "$work/tones/${low:-1-low.wav}" synth 3 sine 440 vol 0.4
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi \
    -i "sine=frequency=660:sample_rate=44100:duration=3" -af volume=0.4 -ac 2 \
    "${coding[@]}" "$work/tones/2-mid.mp3"
  sox -n -r 16000 -b 16 -c 1 "$work/tones/3-high.aiff" synth 3 sine 880 vol 0.4
}

# start_bus_with_logind BUS_CONFIG FAKE_LOGIND: a private bus standing in for the system and the
# session bus, with the fake logind on it writing its calls to logind.log.
start_bus_with_logind() {
  local address="unix:path=$work/bus"
  spawn bus dbus-daemon --config-file="$1" --nofork --print-address=1 --address="$address"
  await 10 "the private bus" test -s "$work/bus.out"
  # The same bus stands in for the session bus, so nothing launches a bus of its own.
  export DBUS_SYSTEM_BUS_ADDRESS=$address DBUS_SESSION_BUS_ADDRESS=$address
  spawn logind "$2" --address "$address" --log "$work/logind.log"
  await 10 "the fake logind" grep -q ready "$work/logind.out"
}

# grep_log LINE: how often the fake logind logged exactly this line.
grep_log() { grep -c -x -e "$1" "$work/logind.log" 2>/dev/null || true; }

# A desktop's media controls, on the private bus.
mpris() { playerctl --player=tirvo_prehravac "$@"; }

start_pulseaudio() {
  local dir="$work/pulse"
  mkdir -m 700 "$dir"
  cat >"$dir/server.pa" <<EOF
load-module module-null-sink sink_name=e2e
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
EOF
  # Its own home and runtime folders keep it from every other sound server; it runs as root
  # with no more than a warning.
  HOME=$dir XDG_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir PULSE_STATE_PATH=$dir \
    spawn pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-target=stderr -F "$dir/server.pa"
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
  pactl load-module module-null-sink sink_name=e2e >/dev/null
  await 10 "the null sink" sink_named e2e
  pactl set-default-sink e2e
}

sink_named() { pactl list short sinks 2>/dev/null | cut -f 2 | grep -q -x "$1"; }

# start_sound_server: a sound server of its own with the null sink e2e, as $server names it
# (pulseaudio, the default, or pipewire); sets PULSE_SERVER.
start_sound_server() {
  "start_${server:-pulseaudio}"
  # A client that stays connected keeps the daemon from stalling at the start of playback; at
  # 44.1 kHz, so the sink stays at the rate of what the player sends.
  spawn keepalive pacat --raw --format=s16le --rate=44100 --channels=2 /dev/zero
}

# The recording of the null sink's monitor, capture.out, as it grows.
capture_size() { stat -c %s "$work/capture.out" 2>/dev/null || echo 0; }
capture_grows() { (($(capture_size) > 0)); }

# start_weston SCALE: a headless Wayland compositor of its own (weston) with one output of
# 1024x768 logical pixels at SCALE, a plain desktop (no panel, no animations) and no XWayland;
# sets WAYLAND_DISPLAY and unsets DISPLAY, so what starts after it reaches no X server.
wayland_desktop=2d4f6c # the desktop's colour
start_weston() {
  local runtime="$work/wayland"
  mkdir -m 700 "$runtime" "$work/shots"
  cat >"$work/weston.ini" <<EOF
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff$wayland_desktop
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
EOF
  # The debug protocol lets weston-screenshooter take the screen.
  XDG_RUNTIME_DIR=$runtime spawn weston weston --backend=headless-backend.so --use-pixman \
    --width=1024 --height=768 --scale="$1" --socket=wayland-e2e --config="$work/weston.ini" \
    --debug
  export WAYLAND_DISPLAY=$runtime/wayland-e2e
  unset DISPLAY
  await 20 "weston" test -S "$WAYLAND_DISPLAY"
}

# wayland_screenshot NAME: the compositor's whole output, as NAME.png and raw rgb24 NAME.rgb.
wayland_screenshot() {
  rm -f "$work/shots/"*.png
  (cd "$work/shots" && weston-screenshooter) || return 1
  mv "$work/shots/"*.png "$work/$1.png"
  ffmpeg -nostdin -loglevel error -y -i "$work/$1.png" -f rawvideo -pix_fmt rgb24 "$work/$1.rgb"
}

# on_wayland_desktop: the rectangle "X Y WIDTH HEIGHT" (output pixels) that holds all that is
# drawn over the desktop, or "none". The desktop is its colour, or black until weston's shell
# has drawn it.
on_wayland_desktop() {
  wayland_screenshot screen &&
    python3 "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/e2e_check.py" box "$work/screen.rgb" \
      "$(ffprobe -v error -show_entries stream=width -of csv=p=0 "$work/screen.png")" \
      "$wayland_desktop,000000"
}
desktop_bare() { [[ $(on_wayland_desktop 2>/dev/null) == none ]]; }
