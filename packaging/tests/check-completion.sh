#!/usr/bin/env bash
# Runs the bash completion of kalender-cli as bash does on a Tab: sets
# COMP_WORDS and COMP_CWORD, calls the function that `complete -p` names, and
# compares COMPREPLY with what the program's help says.
# Usage: check-completion.sh COMPLETION-FILE KALENDER-CLI
set -u
source "$1"
cli=$2
fehler=0
funktion=$(complete -p kalender-cli | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[[ -n $funktion ]] || { echo "FEHLER: keine Vervollständigung für kalender-cli" >&2; exit 1; }

# The completions of the words "$@" (the last is the one being completed), sorted, one line.
vervollstaendige() {
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$funktion" kalender-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
# Expects the completions of the words before "::" to be the words after it.
erwarte() {
    local woerter=() soll ist
    while [[ $1 != "::" ]]; do woerter+=("$1"); shift; done
    shift
    soll=$(printf '%s\n' "$@" | sort | tr '\n' ' ' | sed 's/ $//')
    ist=$(vervollstaendige "${woerter[@]}")
    if [[ $ist != "$soll" ]]; then
        echo "FEHLER: kalender-cli ${woerter[*]}<Tab>" >&2
        echo "  erwartet: $soll" >&2
        echo "  erhalten: $ist" >&2
        fehler=1
    fi
}

hilfe=$("$cli" --help)
befehle=$(sed -n '/^Befehle:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$hilfe")
laender=$(sed -n 's/^LAND ist ein Kürzel: \([A-Z ]*\) (.*/\1/p' <<<"$hilfe")
heute=$(date +%F)

# Commands and options: every command of --help; the options of each command's help.
erwarte "" :: $befehle
erwarte "ar" :: arbeitstage
erwarte "--" :: --help --version
erwarte feiertage "--" :: --land --ics --datei --help
erwarte jahr --land BY "--" :: --land --json --help
for b in $befehle; do
    soll=$("$cli" "$b" --help | grep -oE '^ +(-[a-z], )?--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*$')
    erwarte "$b" "-" :: $soll -h
done
# The choices of --halbtage.
erwarte arbeitstage --monate --halbtage "" :: 0 0.5 1
erwarte arbeitstage --monate "--halbtage=0" :: --halbtage=0 --halbtage=0.5
# State codes after --land, in every spelling of the option.
erwarte tag --land "" :: $laender
erwarte tag --land "b" :: BB BE BW BY
erwarte tag --land = "S" :: SH SL SN ST
erwarte tag "--land=N" :: --land=NI --land=NW
# Years where JAHR stands: the current one and the next without a digit, else
# the years of the range that begin with the digits.
erwarte jahr "" :: "$(date +%Y)" "$(($(date +%Y) + 1))"
erwarte feiertage --land BY "239" :: 2390 2391 2392 2393 2394 2395 2396 2397 2398 2399
erwarte jahr "24" ::
erwarte jahr 2026 "" ::
# Dates: today where a date stands, nothing after the last one.
erwarte tag "" :: "$heute"
erwarte arbeitstage 2025-01-01 "" :: "$heute"
erwarte arbeitstage --land BY 2025-01-01 "$heute" "" ::
# Files after --datei.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/feiertage.ics"
erwarte feiertage --ics --datei "$dir/fei" :: "$dir/feiertage.ics"
exit $fehler
