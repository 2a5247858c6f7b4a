#!/usr/bin/env bash
# Makes a folder of short tones and plays a set of 1000 of them through the real window and
# media layer on SDL's silent driver, printing memory and descriptors on the way.
#   bench/soak/soak.sh [build-dir] [tracks]
set -euo pipefail
build=${1:-build}
tracks=${2:-1000}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
sox -n -r 44100 -c 2 "$folder/a.wav" synth 0.2 sine 440
ffmpeg -loglevel error -i "$folder/a.wav" "$folder/b.mp3"
sox -n -r 44100 -c 2 "$folder/c.aiff" synth 0.2 sine 660
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$build/bench/soak/soak" "$folder" "$tracks"
