#!/bin/sh
# The window under a real window manager (Debian's openbox, which draws a
# title bar as desktops do): on each screen its whole frame, the title bar
# included, lies on the screen, at the start and after a zoom step out and
# back in. Sizes: 1024x600, 1366x768, 1920x1080 at QT_SCALE_FACTOR 1.5.
# Pictures of each go to $KAL_SCREENSHOTS when it is set (ImageMagick's import).
# Usage: run_frame_test.sh PATH/TO/kalender
set -eu
program=$1
places=$(mktemp -d) # the program's kept settings, a virtual screen's lock
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$places"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $1"
    exit 1
}

# The frame of window $1 on screen $2 (WxH): left top right bottom, in pixels.
frame() {
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    [ -n "$extents" ] || extents="0 0 0 0" # not framed yet
    set -- $(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}') $extents
    echo $(($1 - $5)) $(($2 - $7)) $(($1 + $3 + $6)) $(($2 + $4 + $8))
}
check() { # window, screen width, screen height, what
    set -- "$1" "$2" "$3" "$4" $(frame "$1")
    [ "$6" -ge 0 ] && [ "$5" -ge 0 ] && [ "$7" -le "$2" ] && [ "$8" -le "$3" ] \
        || fail "$4: frame $5,$6 to $7,$8 is not inside the screen ${2}x${3}"
    echo "PASS: $4: frame $5,$6 to $7,$8 inside ${2}x${3}"
    if [ -n "${KAL_SCREENSHOTS:-}" ]; then
        import -window root "$KAL_SCREENSHOTS/rahmen-$(echo "$4" | tr ' ,%' '___').png"
    fi
}

for screen in 1024x600:1 1366x768:1 1920x1080:1.5; do
    size=${screen%:*}
    scale=${screen#*:}
    # A free display of its own: Xvfb writes the number it took.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$places/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$places/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(cat "$places/display")
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
    rm -rf "$places/config" "$places/data" "$places/cache" "$places/state"
    QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb TZ=Europe/Berlin DBUS_SESSION_BUS_ADDRESS=disabled: \
        XDG_CONFIG_HOME="$places/config" XDG_DATA_HOME="$places/data" XDG_CACHE_HOME="$places/cache" \
        XDG_STATE_HOME="$places/state" "$program" >"$places/kalender.log" 2>&1 &
    app=$!
    # (A busy machine may take a while to show it; without a window the test says so at once.)
    id=$(timeout 90 xdotool search --sync --onlyvisible --name '^Kalender$' | head -n 1)
    [ -n "$id" ] || fail "no window on $size within 90 s (display $DISPLAY): $(tail -n 5 "$places/kalender.log");
windows: $(xwininfo -root -tree 2>&1 | grep -c '"') named, program $(kill -0 "$app" 2>/dev/null && echo running || echo gone)"
    width=${size%x*}
    height=${size#*x}
    # The window looks for the desktop's frame once shown.
    for _ in $(seq 200); do
        top=$(frame "$id" | cut -d' ' -f2)
        [ "$top" -ge 0 ] 2>/dev/null && break
        sleep 0.1
    done
    check "$id" "$width" "$height" "$size at $scale, at start"
    sleep 0.6 # the frame stays where it is
    check "$id" "$width" "$height" "$size at $scale, placed"
    xdotool windowfocus --sync "$id" key ctrl+minus
    sleep 1
    check "$id" "$width" "$height" "$size at $scale, one zoom step smaller"
    xdotool key ctrl+plus
    sleep 1
    check "$id" "$width" "$height" "$size at $scale, zoomed back"
    kill "$app" "$wm" "$xvfb" 2>/dev/null || true
    wait "$app" "$wm" "$xvfb" 2>/dev/null || true
    rm -f "$places/display"
    app= wm= xvfb=
done
