#!/bin/sh
# Installs the build into a temporary DESTDIR and starts the installed program as a new
# user on a fresh machine would, on the offscreen platform: it must find its resources,
# register its libraries, write its log and show the start screen, which ends it here.
#     sh tests/app/installed.sh BUILD_FOLDER
set -eu
build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/quma-install-XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix=/opt/quma

DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >/dev/null
for dir in config data runtime cache home; do
    mkdir -p "$work/$dir"
    chmod 700 "$work/$dir"
done

# Nothing of the build or the test environment: no program folder, registry or module folder.
status=0
env -u QUMA_HOME -u QUMA_REGISTRY_DIR -u QUMA_MODULE_DIR \
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache" \
    QT_QPA_PLATFORM=offscreen QUMA_UI_SCRIPT="$work/messages.txt" QUMA_QUIT_ON_FIRST_WINDOW=1 \
    timeout 120 "$work/root$prefix/bin/quma" >"$work/output.txt" || status=$?

fail() {
    echo "installed program: $*" >&2
    cat "$work/output.txt" "$work/messages.txt" >&2 2>/dev/null || true
    exit 1
}
[ "$status" -eq 0 ] || fail "ended with $status"
grep -q '^first-window ' "$work/output.txt" || fail "showed no window"
[ ! -s "$work/messages.txt" ] || fail "showed messages"
[ -f "$work/data/quma/quma.log" ] || fail "wrote no log in its state folder"
[ -f "$work/data/quma/quma_ss.mdb" ] || fail "did not copy the situation library to its state folder"
# The libraries are registered where they were installed, beside the program.
program_dir="$(dirname "$(readlink -f "$work/root$prefix/bin/quma")")"
grep -q "$program_dir/libutilix.so" "$work/config/quma-registry/"* || fail "did not register its utility library"
grep -q "$program_dir/libdirpick.so" "$work/config/quma-registry/"* || fail "did not register its folder picker"
for file in quma.mdb quma_ss.mdb quma.xlt TimeWarning.wav TimeEnd.wav; do
    [ -f "$work/root$prefix/share/quma/$file" ] || fail "$file is not installed"
done
