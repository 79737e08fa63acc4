#!/bin/sh
# The window as the desktop finds it under X11: its class is the name of the
# installed desktop file (de.kalender.Kalender), so that a dock groups it with
# the launcher; its title stays "Kalender". The program runs on a virtual X
# screen; xdotool reads the window's class and name.
# Usage: run_window_class_test.sh PATH/TO/kalender
set -eu
program=$1
if [ -z "${KAL_WINDOW_CLASS_INNER:-}" ]; then
    export KAL_WINDOW_CLASS_INNER=1
    exec "$(dirname "$0")/../../cmake/own-display.sh" 1366x768x24 "$0" "$@"
fi

places=$(mktemp -d) # the program's kept settings and marks
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    rm -rf "$places"
}
trap cleanup EXIT
QT_QPA_PLATFORM=xcb TZ=Europe/Berlin DBUS_SESSION_BUS_ADDRESS=disabled: \
    XDG_CONFIG_HOME="$places/config" XDG_DATA_HOME="$places/data" XDG_CACHE_HOME="$places/cache" XDG_STATE_HOME="$places/state" "$program" >/dev/null 2>&1 &
app=$!

fail() {
    echo "FAIL: $1"
    exit 1
}
# case: class of the shown window | expected title
id=$(timeout 30 xdotool search --sync --onlyvisible --class '^de\.kalender\.Kalender$' | head -n 1) \
    || fail "no shown window of class de.kalender.Kalender"
[ "$(xdotool getwindowname "$id")" = "Kalender" ] || fail "title '$(xdotool getwindowname "$id")' instead of 'Kalender'"
# case: no window keeps the old class, which matches no desktop file
if xdotool search --class '^TWZCalendar - Demo$' >/dev/null 2>&1; then
    fail "a window of class 'TWZCalendar - Demo'"
fi
echo "PASS: window $id of class de.kalender.Kalender, title Kalender"
