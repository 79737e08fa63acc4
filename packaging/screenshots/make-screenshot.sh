#!/usr/bin/env bash
# Makes kalender.png beside this script, the screenshot of the AppStream file:
# the window of the built program on a virtual X screen, on a fixed day in
# German time (Thursday 14 May 2026, Christi Himmelfahrt), so the picture
# changes only when the window does. `make screenshot` runs it.
# Usage: make-screenshot.sh KALENDER
set -euo pipefail
app=$(realpath "$1")
out=$(dirname "$(realpath "$0")")/kalender.png

xvfb-run -a -s "-screen 0 1366x768x24" bash -euo pipefail -c '
    app=$1 out=$2
    TZ=Europe/Berlin DONT_FAKE_MONOTONIC=1 faketime -f "@2026-05-14 10:00:00" "$app" &
    pid=$!
    trap "kill $pid 2>/dev/null" EXIT
    id=$(timeout 30 xdotool search --sync --onlyvisible --class "^de\.kalender\.Kalender$" | head -n 1)
    sleep 2 # the first paint
    import -window "$id" "$out"
' bash "$app" "$out"
echo "$out: $(identify -format "%wx%h" "$out")"
