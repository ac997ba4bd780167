#!/usr/bin/env bash
# Runs a command on the xcb platform under a window manager, as on a small desktop: a
# virtual screen of the given size (Xvfb) with openbox keeping a 32-px panel's room free at
# the bottom. Exits 77 (skipped) when Xvfb or openbox is missing.
#     underwm.sh 1024x600 COMMAND [ARGS...]
set -euo pipefail
size=$1
shift
for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: skipped" >&2
    exit 77
  fi
done

dir=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap finish EXIT

# Xvfb picks a free display and writes its number once it takes connections.
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
pids+=($!)
if ! read -r -t 60 display <"$dir/display"; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"

cat >"$dir/rc.xml" <<'XML'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>32</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML
# openbox runs the start-up command once it manages the screen.
HOME="$dir" openbox --config-file "$dir/rc.xml" --startup "touch $dir/ready" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do
  [ -e "$dir/ready" ] && break
  sleep 0.1
done
if [ ! -e "$dir/ready" ]; then
  echo "openbox did not start" >&2
  exit 1
fi

QT_QPA_PLATFORM=xcb "$@"
