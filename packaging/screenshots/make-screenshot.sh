#!/usr/bin/env bash
# Makes kalender.png beside this script, the screenshot of the AppStream file:
# the window of the built program on a virtual X screen, on a fixed day in
# German time (Thursday 14 May 2026, Christi Himmelfahrt), so the picture
# changes only when the window does. `make screenshot` runs it.
# Usage: make-screenshot.sh KALENDER
set -euo pipefail
app=$(realpath "$1")
out=$(dirname "$(realpath "$0")")/kalender.png

# Places of its own: none of the user's settings, marks or appointments in
# the picture; no session bus, so a running Kalender does not take over.
places=$(mktemp -d)
trap 'rm -rf "$places"' EXIT
xvfb-run -a -s "-screen 0 1366x768x24" bash -euo pipefail -c '
    app=$1 out=$2 places=$3
    XDG_CONFIG_HOME=$places/config XDG_DATA_HOME=$places/data XDG_CACHE_HOME=$places/cache \
    XDG_STATE_HOME=$places/state DBUS_SESSION_BUS_ADDRESS=disabled: \
    TZ=Europe/Berlin DONT_FAKE_MONOTONIC=1 faketime -f "@2026-05-14 10:00:00" "$app" &
    pid=$!
    trap "kill $pid 2>/dev/null" EXIT
    id=$(timeout 30 xdotool search --sync --onlyvisible --class "^de\.kalender\.Kalender$" | head -n 1)
    sleep 2 # the first paint
    import -window "$id" "$out"
' bash "$app" "$out" "$places"
echo "$out: $(identify -format "%wx%h" "$out")"
