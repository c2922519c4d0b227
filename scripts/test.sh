#!/usr/bin/env bash
# Builds Zolvarin and its tests with AddressSanitizer and UBSan and runs every test.
# ZOLVARIN_WERROR=ON in the environment turns compiler warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZOLVARIN_SANITIZE=ON -DZOLVARIN_BUILD_BENCH=OFF -DZOLVARIN_WERROR="${ZOLVARIN_WERROR:-OFF}"
cmake --build build/test
ctest --test-dir build/test --output-on-failure --timeout 600 -j "$(nproc)"
