#!/usr/bin/env bash
# Installs what is missing, builds Quma and starts it on its embedded defaults.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUMA_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Quma needs a graphical desktop: no DISPLAY is set, so the program cannot open its window." >&2
  echo "Start it from a desktop session, or under Xvfb (xvfb-run bash scripts/run.sh)." >&2
  exit 1
fi
export QUMA_REGISTRY_DIR="${QUMA_REGISTRY_DIR:-$build/registry}"
exec "$build/app/quma" "$@"
