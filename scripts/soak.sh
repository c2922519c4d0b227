#!/usr/bin/env bash
# The long soak run: zolvarin-service (built with AddressSanitizer and UBSan
# in build/test, as the test suite builds it) under injected faults for a
# given time, every file checked by content hash afterwards; prints what it
# did and what it found. Needs root (smbd on port 445, a tmpfs mount).
#
#   scripts/soak.sh [--minutes N] [--seed N] [--fault-probability P] [--keep]
#
# --minutes: how long to go on (default 60), in rounds of every fault; the
# other options go to tests/soak/soak.py (--help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."

args=(--minutes 60)
case ${1:-} in
  -h | --help) sed -n '2,11p' "$0" | cut -c3-; exit 0 ;;
esac

./scripts/install-deps.sh
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZOLVARIN_SANITIZE=ON -DZOLVARIN_BUILD_BENCH=OFF -DZOLVARIN_WERROR="${ZOLVARIN_WERROR:-OFF}" >/dev/null
cmake --build "$build" --target zolvarin-service zolvarin_soak_faults
exec python3 -B tests/soak/soak.py --service "$build/src/service/zolvarin-service" \
  --fault-library "$build/tests/soak/libzolvarin_soak_faults.so" "${args[@]}" "$@"
