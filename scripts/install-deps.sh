#!/usr/bin/env bash
# Installs every Debian 12 package that building and running Quma needs; with --tests also
# what only the tests use (a headless spreadsheet program that opens the saved reports).
# Safe to run again: when everything is there it only checks and returns.
set -euo pipefail

with_tests=false
for arg in "$@"; do
  case "$arg" in
    --tests) with_tests=true ;;
    *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev
  qt6-translations-l10n libgl-dev
  libsqlite3-dev libxlsxwriter-dev libglib2.0-dev zlib1g-dev
  sqlite3
  libgtest-dev libgmock-dev libxcb1-dev
  libbenchmark-dev
  xdg-utils
  clang-format git
)

# The report tests convert every saved workbook to PDF with it; without it they skip. The
# window walk under a window manager needs a virtual screen and openbox; without them it skips.
test_packages=(
  libreoffice-calc-nogui
  xvfb openbox
)
if $with_tests; then packages+=("${test_packages[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
