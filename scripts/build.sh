#!/usr/bin/env bash
# Configures and builds Quma into ./build (or $QUMA_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUMA_BUILD_DIR:-$root/build}"
# QUMA_SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" \
  ${QUMA_SANITIZE:+-DQUMA_SANITIZE="$QUMA_SANITIZE"} >/dev/null
cmake --build "$build" --parallel "$(nproc)"
