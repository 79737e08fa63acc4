#!/usr/bin/env bash
# The manual pages render without a warning, carry the programs' version, and
# their OPTIONEN name exactly the options that --help names on every level;
# kalender-cli's BEFEHLE name every command of its --help.
# Usage: check-manpages.sh MANDIR KALENDER-CLI [KALENDER]
set -u
mandir=$1 cli=$2 app=${3:-}
fehler=0
klage() {
    echo "FEHLER: $*" >&2
    fehler=1
}

# The page $1 as plain text; groff's warnings are faults.
seite() {
    local warnungen
    warnungen=$(MANWIDTH=100 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
    [[ -z $warnungen ]] || klage "$1: $warnungen"
    MANWIDTH=100 man -E UTF-8 -l "$1" 2>/dev/null | col -b
}
# The section $1 (a heading at the left margin) of the text on stdin.
abschnitt() { awk -v h="$1" '/^[^ \t]/ { drin = ($0 == h) } drin'; }
# The options (--land, -h, -platform) named in the text on stdin.
optionen() { grep -oE '(^|[^[:alnum:]-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u; }
# The help of a program, started without a display: --help must not need one.
hilfe() {
    local text
    text=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" --help) || klage "$* --help endet mit Status $?"
    printf '%s\n' "$text"
}
# Compares the options of --help ($2) with those of the page's OPTIONEN ($3), for page $1.
vergleiche() {
    local fehlt zuviel
    fehlt=$(comm -23 <(optionen <<<"$2") <(optionen <<<"$3"))
    zuviel=$(comm -13 <(optionen <<<"$2") <(optionen <<<"$3"))
    [[ -z $fehlt ]] || klage "$1 nennt nicht:" $fehlt
    [[ -z $zuviel ]] || klage "$1 nennt, was --help nicht kennt:" $zuviel
}
# The page's footer names the version that --version prints ("kalender-cli 0.1.0").
version() {
    local v
    v=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$2" --version) || klage "$2 --version endet mit Status $?"
    grep -qE "^Kalender ${v##* }([[:space:]]|$)" <<<"$3" || klage "$1 trägt nicht die Version ${v##* }"
}

# kalender-cli: its own help and that of every command.
text=$(seite "$mandir/kalender-cli.1.gz")
allgemein=$(hilfe "$cli")
befehle=$(sed -n '/^Befehle:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$allgemein")
[[ -n $befehle ]] || klage "kalender-cli --help nennt keine Befehle"
alle=$allgemein
for b in $befehle; do
    abschnitt BEFEHLE <<<"$text" | grep -qE "^ +$b( |$)" || klage "kalender-cli(1) beschreibt den Befehl $b nicht"
    alle+=$'\n'$(hilfe "$cli" "$b")
done
vergleiche "kalender-cli(1)" "$alle" "$(abschnitt OPTIONEN <<<"$text")"
version "kalender-cli(1)" "$cli" "$text"

# kalender, the window.
if [[ -n $app ]]; then
    text=$(seite "$mandir/kalender.1.gz")
    vergleiche "kalender(1)" "$(hilfe "$app")" "$(abschnitt OPTIONEN <<<"$text")"
    version "kalender(1)" "$app" "$text"
fi
exit $fehler
