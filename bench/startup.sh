#!/usr/bin/env bash
# Start-up benchmark: the time from starting the program until its first window is
# exposed, against a bare Qt window of the same size, both on the offscreen platform.
# The program gets a program folder of its own (a copy of the generated master) and
# desktop folders of its own. Its first start, a new user's, writes the settings and is
# shown apart; it also pulls the libraries of both programs into the page cache. The
# programs then take turns, so that the machine's load falls on both alike.
# A returning user's start shows the start screen's texts in its first window, so it loads
# the font configuration and lays out texts before that window shows, which the bare window
# never does: its bound is against a bare window that shows texts as well (the same point
# sizes and styles); the ratio to the bare window without texts is printed beside it.
#
#     bash bench/startup.sh [build folder] [starts]      (default: ./build, 15 starts each)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-${QUMA_BUILD_DIR:-$root/build}}" && pwd)"
starts="${2:-15}"
target=1.5

program="$build/app/quma"
bare="$build/bench/bench_barewindow"
master="$build/app/quma.mdb"
for file in "$program" "$bare" "$master"; do
    [[ -e "$file" ]] || { echo "missing $file: build first (scripts/build.sh)" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/quma-startup-XXXXXX")"
# The runtime folder is a memory file system on a desktop; /dev/shm is one too.
runtime="$(mktemp -d /dev/shm/quma-startup-XXXXXX 2>/dev/null || mktemp -d "$work/runtime-XXXXXX")"
trap 'rm -rf "$work" "$runtime"' EXIT
chmod 700 "$runtime"
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/registry"
cp "$master" "$work/home/quma.mdb"
# A copy of the build's registry, which the program writes to.
cp "$build"/registry/*.reg "$work/registry/"

# Starts a program and prints microseconds until its first window; its size goes to
# $work/size.
start_once() {
    local begin output
    begin="${EPOCHREALTIME/[.,]/}"
    output="$(env QUMA_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
        XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
        QUMA_REGISTRY_DIR="$work/registry" QUMA_QUIT_ON_FIRST_WINDOW=1 \
        timeout 60 "$@" 2>/dev/null | grep -m1 '^first-window ')" || true
    [[ -n "$output" ]] || { echo "no window shown by: $*" >&2; exit 1; }
    read -r _ shown size <<<"$output"
    echo "$size" >"$work/size"
    echo $((shown - begin))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }

first="$(start_once "$program")"
size="$(cat "$work/size")"
start_once "$bare" "$size" >/dev/null

ours=()
plain=()
for ((i = 0; i < starts; i++)); do
    ours+=("$(start_once "$program")")
    plain+=("$(start_once "$bare" "$size")")
done

# A returning user has seen the intro: the start screen shows its texts in the first window.
settings="$work/config/quma/settings.ini"
mkdir -p "$(dirname "$settings")"
grep -qi '^\[Options\]' "$settings" 2>/dev/null && { echo "unexpected [Options] in $settings" >&2; exit 1; }
printf '\n[Options]\nAnimation=1\n' >>"$settings"
start_once "$bare" "$size" texts >/dev/null
returning=()
plain2=()
texts=()
for ((i = 0; i < starts; i++)); do
    returning+=("$(start_once "$program")")
    plain2+=("$(start_once "$bare" "$size")")
    texts+=("$(start_once "$bare" "$size" texts)")
done

echo "start until the first window is shown ($size, offscreen), $starts starts each:"
echo "  program, a new user's first start: $(ms "$first")"
echo "  program:     median $(ms "$(median "${ours[@]}")")   (each in us: ${ours[*]})"
echo "  bare window: median $(ms "$(median "${plain[@]}")")   (each in us: ${plain[*]})"
awk -v a="$(median "${ours[@]}")" -v b="$(median "${plain[@]}")" -v t="$target" 'BEGIN {
    r = a / b
    printf "  %-44s %.2fx (target at most %.1fx)%s\n", "program / bare window (medians)", r, t, r <= t ? "" : "  ABOVE TARGET"
}'
echo "  program, a returning user (intro seen, texts in the first window):"
echo "               median $(ms "$(median "${returning[@]}")")   (each in us: ${returning[*]})"
echo "  bare window with texts: median $(ms "$(median "${texts[@]}")")   (each in us: ${texts[*]})"
echo "  bare window alongside:  median $(ms "$(median "${plain2[@]}")")"
awk -v a="$(median "${returning[@]}")" -v b="$(median "${texts[@]}")" -v c="$(median "${plain2[@]}")" -v t="$target" 'BEGIN {
    r = a / b
    printf "  %-44s %.2fx (target at most %.1fx)%s\n", "returning user / bare window with texts", r, t, r <= t ? "" : "  ABOVE TARGET"
    printf "  %-44s %.2fx (no target: the bare window loads no fonts)\n", "returning user / bare window", a / c
}'
