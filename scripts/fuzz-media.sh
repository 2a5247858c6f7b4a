#!/bin/sh
# Builds the media fuzz target with clang's libFuzzer (address and undefined sanitizers) and
# runs it twice from the checked-in fixtures: once seeded with the MIDI files (the MIDI parser
# and FluidSynth), once with the others (FFmpeg's demuxers and decoders, the mp3 and packet
# indexes). Each corpus grows in build-fuzz/ from run to run. scripts/test.sh runs it briefly.
# Usage: scripts/fuzz-media.sh [SECONDS] (per run, default 300). Crashes land in
# build-fuzz/crashes/; a crash fails the script.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
seconds=${1:-300}
mkdir -p "$out/corpus-midi" "$out/corpus-ffmpeg" "$out/crashes"
# The fuzz target is a CMake option, so it builds from the same source lists as the player.
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTIRVO_FUZZ=ON -DTIRVO_TESTS=OFF -DTIRVO_BENCH=OFF >/dev/null
cmake --build "$out" --target media_open_fuzz -j2
# A seed is a fixture behind the byte that chooses its name (mp3 0, wav 1, wma 2, au 3, aiff 4,
# mid 5, midi 6).
seed() {
  corpus=ffmpeg
  [ "$2" -lt 5 ] || corpus=midi
  file="$out/corpus-$corpus/seed-$1"
  { printf "\\$(printf '%03o' "$2")"; cat "$root/tests/fixtures/$1"; } >"$file"
}
seed tone.mp3 0; seed chirp.mp3 0; seed vbr-noxing.mp3 0; seed truncated.mp3 0
seed tone.wav 1; seed tone.wma 2; seed tone.au 3; seed tone.aiff 4
seed free-format.mp3 0; seed free-format-info.mp3 0; seed cut-ima.wav 1; seed cut-ms.wav 1
seed cut-gsm.wav 1; seed byterate-ima.wav 1; seed byterate-ms.wav 1; seed cut-ima.aiff 4
seed cut-gsm.aiff 4; seed dwvw.aiff 4; seed pcm36.aiff 4
seed chirp-aac.mp3 0; seed chirp-flac.wav 1; seed chirp-vorbis.wma 2
seed tone.mid 5; seed notes.mid 5; seed tone.midi 6; seed absurd-track.mid 5
cd "$out"
for corpus in midi ffmpeg; do
  log="$out/fuzz-$corpus.log"
  status=0
  fuzz/media_open_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=crashes/ "corpus-$corpus" \
    >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz $corpus: ${runs:-no} runs in $seconds s, corpus $(ls "corpus-$corpus" | wc -l) inputs"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz $corpus: failed (exit $status), see $log and $out/crashes/" >&2
    exit 1
  fi
done
