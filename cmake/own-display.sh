#!/bin/sh
# Runs a command on a virtual X screen of its own. Xvfb takes a free display
# and names it (-displayfd), so window tests that start at the same moment
# never race for one number (xvfb-run -a looks for a free number, then
# starts its server: two at once took the same one and one program found no
# screen). The server is stopped by its process id when the command ends.
# Usage: own-display.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
set -eu
screen=$1
shift
fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -f "$fd_file"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "own-display: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$fd_file" ] || { echo "own-display: Xvfb named no display within 10 s" >&2; exit 1; }
DISPLAY=:$(cat "$fd_file")
export DISPLAY
status=0
"$@" || status=$?
exit "$status"
