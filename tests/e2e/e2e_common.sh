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
