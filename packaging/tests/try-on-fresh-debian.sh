#!/usr/bin/env bash
# Installs the built package on a fresh Debian 12 (a minimal debootstrap tree,
# entered with chroot) as a user would, with apt pulling its dependencies, and
# checks there: kalender-cli --version, man kalender-cli, the bash completion,
# and that the window starts (offscreen). `make package-try` runs it as root.
# Usage: try-on-fresh-debian.sh DEB TREE
set -euo pipefail
deb=$(realpath "$1")
root=$2
if [[ ! -x $root/usr/bin/apt-get ]]; then
    rm -rf "$root"
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
cp "$deb" "$root/tmp/kalender.deb"
in_tree() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root "$@"; }
in_tree apt-get update -qq
# A user who reads manual pages and completes commands has these two.
in_tree env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    /tmp/kalender.deb man-db bash-completion

fehler=0
pruefe() {
    local was=$1
    shift
    if "$@"; then echo "ok: $was"; else echo "FEHLER: $was" >&2; fehler=1; fi
}
pruefe "kalender-cli --version" in_tree kalender-cli --version
pruefe "kalender --version" in_tree kalender --version
pruefe "man kalender-cli" bash -c "chroot '$root' env LANG=C.UTF-8 MANPAGER=cat man kalender-cli | grep -q 'BEZEICHNUNG'"
pruefe "man kalender" bash -c "chroot '$root' env LANG=C.UTF-8 MANPAGER=cat man kalender | grep -q 'BEZEICHNUNG'"
pruefe "completion of the commands" bash -c "in=\$(chroot '$root' bash -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion kalender-cli || exit 1
    COMP_WORDS=(kalender-cli \"\"); COMP_CWORD=1; _kalender_cli; echo \"\${COMPREPLY[*]}\"'); echo \"\$in\"; [[ \$in == *feiertage* ]]"
# The window runs until timeout ends it (status 124); any other status is a failure to start.
pruefe "the window starts" bash -c "chroot '$root' env LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen timeout 5 kalender; [[ \$? == 124 ]]"
in_tree apt-get purge -y -qq kalender >/dev/null
exit $fehler
