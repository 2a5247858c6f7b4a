# shellcheck shell=bash
# What the end-to-end scripts share beyond the processes that support/support.sh starts: the set
# player's tones, the fake logind's log, the media controls, the recording, and weston. A script
# sets work (its folder) before sourcing this, and defines show_logs, which prints what its
# failure should show.

# shellcheck source-path=SCRIPTDIR source=../../support/support.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/support.sh"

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

# grep_log LINE: how often the fake logind logged exactly this line.
grep_log() { grep -c -x -e "$1" "$work/logind.log" 2>/dev/null || true; }

# A desktop's media controls, on the private bus.
mpris() { playerctl --player=tirvo_prehravac "$@"; }

# start_capture NAME RATE: records the null sink's monitor, mono 16-bit at RATE, into NAME.out
# and returns once it records; capture_pid is the recorder.
start_capture() {
  spawn "$1" parec -d null.monitor --raw --format=s16le --channels=1 --rate="$2" \
    --latency-msec=50
  # shellcheck disable=SC2034 # the scripts end the recorder
  capture_pid=${pids[-1]}
  await 10 "the recording to start" test -s "$work/$1.out"
}

# The recording capture.out as it grows.
capture_size() { stat -c %s "$work/capture.out" 2>/dev/null || echo 0; }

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
    python3 "$(dirname "${BASH_SOURCE[0]}")/e2e_check.py" box "$work/screen.rgb" \
      "$(ffprobe -v error -show_entries stream=width -of csv=p=0 "$work/screen.png")" \
      "$wayland_desktop,000000"
}
desktop_bare() { [[ $(on_wayland_desktop 2>/dev/null) == none ]]; }
