#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package the way a distribution's reviewer and a player would meet it.
#   check_deb.sh build SOURCE_DIR BUILD_DIR   makes BUILD_DIR/minevka_*.deb
#   check_deb.sh lintian BUILD_DIR            lintian, pedantic and informational, says nothing
#                                             about the source package and the .deb
#   check_deb.sh install BUILD_DIR ROOT       installs it with dpkg into a throw-away root
#   check_deb.sh remove ROOT                  removes it again; nothing of it may stay
#   check_deb.sh reproducible SOURCE_DIR BUILD_DIR
#                                             builds again under the other umask in another
#                                             folder: the source package and the .debs are
#                                             the first build's, byte for byte, and the
#                                             source holds what git tracks and no more
# Exits 77 (skipped) when a tool is not installed.
set -eu

mode=$1
shift

source "$(dirname "$0")/check_lib.sh"

the_deb() {
    local debs=("$1"/minevka_*.deb)
    [ -f "${debs[0]}" ] || fail "no package in $1"
    [ "${#debs[@]}" -eq 1 ] || fail "more than one package in $1: ${debs[*]}"
    echo "${debs[0]}"
}

case $mode in
build)
    need dpkg-buildpackage dpkg-dev
    need dh debhelper
    bash "$1/tools/make-deb.sh" "$1" "$2"
    ;;

lintian)
    need lintian lintian
    deb=$(the_deb "$1")
    # The .changes names the source package, the .deb and its debug symbols: all are judged.
    changes=("$1"/deb/minevka_*.changes)
    [ -f "${changes[0]}" ] || fail "no .changes in $1/deb"
    grep -qF " $(basename "$deb")" "${changes[0]}" || fail "${changes[0]} does not list $deb"
    # As root lintian adds a line of its own about running as root; that is about this
    # machine, not the package.
    out=$(lintian --pedantic --display-info --display-experimental "${changes[0]}" 2>&1 |
        grep -vFx 'running with root privileges is not recommended!' || true)
    if [ -n "$out" ]; then
        echo "$out"
        fail "lintian has something to say about $(basename "${changes[0]}")"
    fi
    echo "OK: lintian says nothing about $(sed -n '/^Files:/,$s/^ .* //p' "${changes[0]}" | tr '\n' ' ')"
    ;;

install)
    deb=$(the_deb "$1")
    root=$2
    rm -rf "$root"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
    : >"$root/var/lib/dpkg/status"
    : >"$root/var/lib/dpkg/available"
    # The root holds nothing else, so the dependencies (Qt) are this machine's own.
    dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb"
    status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' minevka)
    [ "$status" = "install ok installed" ] || fail "dpkg says minevka is '$status'"
    # Every file the package holds is in place.
    while read -r path; do
        [ -e "$root$path" ] || fail "$path is in the package but not installed"
    done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; /\/$/d')
    [ -x "$root/usr/games/minevka" ] || fail "/usr/games/minevka is not an installed program"
    echo "OK: installed into $root"
    ;;

remove)
    root=$1
    [ -d "$root/var/lib/dpkg" ] || fail "nothing was installed into $root"
    dpkg --root="$root" --force-not-root --log=/dev/null --purge minevka
    left=$(cd "$root" && find . -path ./var -prune -o \( -type f -o -type l \) -print)
    [ -z "$left" ] || fail "files left after removal: $left"
    rm -rf "$root"
    echo "OK: removed, nothing left"
    ;;

reproducible)
    need dpkg-buildpackage dpkg-dev
    need dh debhelper
    source_dir=$1
    first=$2
    [ -f "$(the_deb "$first")" ] || exit 1
    again=$first/deb-again/somewhere/else
    if [ "$(umask)" = 0022 ]; then other=0002; else other=0022; fi
    rm -rf "$first/deb-again"
    (umask "$other" && bash "$source_dir/tools/make-deb.sh" "$source_dir" "$again") >/dev/null
    compared=0
    for built in "$first"/deb/*.dsc "$first"/deb/*.tar.* "$first"/deb/*.deb; do
        [ -f "$built" ] || continue
        name=$(basename "$built")
        [ -f "$again/deb/$name" ] || fail "the second build made no $name"
        cmp -s "$built" "$again/deb/$name" ||
            fail "$name differs between umask $(umask) in $first and umask $other in $again"
        compared=$((compared + 1))
    done
    [ "$compared" -ge 3 ] || fail "found only $compared files to compare in $first/deb"

    tarball=("$first"/deb/minevka_*.tar.*)
    listing=$(tar -tvf "${tarball[0]}")
    # Files 0644 or 0755, folders 0755, all owned by root and of one time.
    odd=$(echo "$listing" | grep -Ev '^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x|lrwxrwxrwx) (root/root|0/0) ' || true)
    [ -z "$odd" ] || fail "entries with other modes or owners in the source: $odd"
    times=$(echo "$listing" | awk '{print $4, $5}' | sort -u | wc -l)
    [ "$times" -eq 1 ] || fail "the source's entries have $times different times"
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        shipped=$(tar -tf "${tarball[0]}" | sed 's|^[^/]*/||; /\/$/d; /^$/d' | sort)
        # dpkg-source leaves out git's own files (.gitignore and the like) by default.
        tracked=$(cd "$source_dir" && git ls-files --cached |
            while read -r f; do [ -e "$f" ] && echo "$f"; done |
            grep -Ev '(^|/)\.git(ignore|attributes|modules)$' | sort)
        extra=$(comm -23 <(echo "$shipped") <(echo "$tracked"))
        missing=$(comm -13 <(echo "$shipped") <(echo "$tracked"))
        [ -z "$extra" ] || fail "the source ships files git does not track: $extra"
        [ -z "$missing" ] || fail "the source lacks files git tracks: $missing"
    fi
    rm -rf "$first/deb-again"
    echo "OK: $compared files the same under umask $(umask) and $other; the source is git's files"
    ;;

*)
    fail "unknown mode $mode"
    ;;
esac
