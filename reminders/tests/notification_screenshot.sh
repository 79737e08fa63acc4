#!/usr/bin/env bash
# A reminder under a real notification daemon: Debian's dunst on a virtual X
# screen in a private D-Bus session, the reminder sent by erinnerung_zeigen,
# the screen saved as a PNG to look at.
# Usage: notification_screenshot.sh PATH/TO/erinnerung_zeigen OUT.png
set -euo pipefail
probe=$(realpath "$1")
out=$(realpath -m "$2")
if [ -z "${KAL_SCREENSHOT_INNER:-}" ]; then
    export KAL_SCREENSHOT_INNER=1
    exec "$(dirname "$0")/../../cmake/own-display.sh" 800x300x24 dbus-run-session -- "$0" "$@"
fi
dunst >/dev/null 2>&1 &
daemon=$!
trap 'kill $daemon 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetNameOwner string:org.freedesktop.Notifications >/dev/null 2>&1 && break
    sleep 0.1
done
TZ=Europe/Berlin "$probe" &
shown=$!
sleep 3.5
import -window root "$out"
wait "$shown"
echo "$out"
