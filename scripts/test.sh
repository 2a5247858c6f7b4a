#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRVO_TESTS=ON -DTIRVO_BENCH=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
