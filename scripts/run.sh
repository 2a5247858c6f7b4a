#!/usr/bin/env bash
# Installs what is missing, builds the player and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRVO_TESTS=OFF -DTIRVO_BENCH=OFF
cmake --build build -j2 --target Player
exec build/src/Player
