#!/usr/bin/env bash
# Builds an optimised Zolvarin and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZOLVARIN_BUILD_TESTS=OFF -DZOLVARIN_BUILD_BENCH=OFF
cmake --build build/release --target zolvarin
exec build/release/src/zolvarin
