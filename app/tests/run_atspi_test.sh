#!/bin/sh
# Runs the screen-reader test of the window: a virtual X screen, a private
# D-Bus session with the AT-SPI bus and registry, the program with Qt's
# accessibility switched on, and the walk of atspi_test.py over it.
# Usage: run_atspi_test.sh PATH/TO/kalender [PLATFORM-THEME]
# (with gtk3: as under GNOME with Debian's qt6-gtk-platformtheme).
set -eu
program=$1
here=$(dirname "$0")
if [ -z "${KAL_ATSPI_INNER:-}" ]; then
    export KAL_ATSPI_INNER=1
    exec "$(dirname "$0")/../../cmake/own-display.sh" 1366x768x24 dbus-run-session -- "$0" "$@"
fi

/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
log=$(mktemp)
places=$(mktemp -d) # the program's kept settings and marks
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    kill "$launcher" 2>/dev/null || true
    rm -rf "$log" "$places"
}
trap cleanup EXIT
# The registry answers once the accessibility bus is up.
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
done

QT_QPA_PLATFORMTHEME=${2:-} QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb TZ=Europe/Berlin \
    XDG_CONFIG_HOME="$places/config" XDG_DATA_HOME="$places/data" XDG_CACHE_HOME="$places/cache" XDG_STATE_HOME="$places/state" "$program" >"$log" 2>&1 &
app=$!
# The script's "today" is the program's: the same time zone (else they differ for an hour after midnight).
TZ=Europe/Berlin /usr/bin/python3 "$here/atspi_test.py" "$app" || { echo "--- program output"; cat "$log"; exit 1; }
