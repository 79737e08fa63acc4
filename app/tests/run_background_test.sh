#!/bin/sh
# The program running on for its reminders, on a virtual X screen with a tray
# area (Debian's trayer) and a private D-Bus session:
# 1. background_test (closing hides, the tray icon, the autostart entry, the
#    window's own reminder box), without a session bus of its own;
# 2. one program per session: `kalender --hintergrund` shows no window but
#    its icon; a second `kalender` ends at once and shows the first one's
#    window; a further `kalender --hintergrund` ends without showing it.
# Usage: run_background_test.sh PATH/TO/background_test PATH/TO/kalender
set -eu
if [ -z "${KAL_BACKGROUND_INNER:-}" ]; then
    export KAL_BACKGROUND_INNER=1
    exec "$(dirname "$0")/../../cmake/own-display.sh" 1366x768x24 dbus-run-session -- "$0" "$@"
fi
test_program=$1
program=$2
places=$(mktemp -d) # the program's kept settings, marks and appointments
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${tray:-}" ] && kill "$tray" 2>/dev/null || true
    rm -rf "$places"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $1"
    exit 1
}

trayer --edge top --align left --widthtype request --height 24 --SetDockType false >/dev/null 2>&1 &
tray=$!
timeout 10 xdotool search --sync --name '^panel$' >/dev/null || fail "the tray area did not start"
# The tray's panel grows by each icon it holds.
panel_width() {
    xwininfo -name panel | sed -n 's/^ *Width: *//p'
}
empty=$(panel_width)

QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: "$test_program" || fail "background_test"

run() {
    QT_QPA_PLATFORM=xcb TZ=Europe/Berlin XDG_CONFIG_HOME="$places/config" XDG_DATA_HOME="$places/data" \
        XDG_CACHE_HOME="$places/cache" XDG_STATE_HOME="$places/state" exec "$program" "$@"
}
# The shown main windows, by their title (the tray icon is a small window of
# the same class).
visible_windows() {
    xdotool search --onlyvisible --name '^Kalender$' 2>/dev/null | wc -l
}

# case: --hintergrund: the icon in the tray, no window
run --hintergrund >/dev/null 2>&1 &
app=$!
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner \
        string:de.kalender.Kalender >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1
[ "$(visible_windows)" -eq 0 ] || fail "--hintergrund showed a window"
[ "$(panel_width)" -gt "$empty" ] || fail "no icon in the tray area (its panel $(panel_width) pixels wide)"

# case: a second start ends at once and shows the first one's window
timeout 15 env QT_QPA_PLATFORM=xcb "$program" || fail "the second start did not end with 0"
id=$(timeout 15 xdotool search --sync --onlyvisible --name '^Kalender$' | head -n 1) \
    || fail "the first one's window did not show"
kill -0 "$app" || fail "the first program ended"

# case: a further start in the background ends and opens nothing
timeout 15 env QT_QPA_PLATFORM=xcb "$program" --hintergrund || fail "a further --hintergrund did not end with 0"
[ "$(visible_windows)" -eq 1 ] || fail "$(visible_windows) windows after a further --hintergrund"

echo "PASS: background with its tray icon, one program per session"
