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
#                                             .orig tarball holds what git tracks less
#                                             debian/, the .debian tarball debian/
#   check_deb.sh hardening ROOT DEB_DIR       hardening-check on the installed program; the
#                                             package build's compile line of main.cpp
#                                             (DEB_DIR/build.log) has the flags bookworm's
#                                             lack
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
    # Two remarks wait for what only the project's uploader can give (README's list): the
    # number of the bug that announced the package (the ITP), which a first upload closes,
    # and the key upstream signs its release tarballs with, which debian/watch then checks.
    # Each is expected until it is given, and nothing else is.
    tree=("$1"/deb/minevka-*/)
    expected='running with root privileges is not recommended!'
    if [ -z "$(dpkg-parsechangelog -l "${tree[0]}debian/changelog" -S Closes)" ]; then
        expected+=$'\n'"W: minevka: initial-upload-closes-no-bugs [usr/share/doc/minevka/changelog.Debian.gz:1]"
    fi
    if [ ! -f "${tree[0]}debian/upstream/signing-key.asc" ]; then
        expected+=$'\n'"X: minevka source: debian-watch-does-not-check-openpgp-signature [debian/watch]"
    fi
    out=$(lintian --pedantic --display-info --display-experimental "${changes[0]}" 2>&1 |
        grep -vFx "$expected" || true)
    if [ -n "$out" ]; then
        echo "$out"
        fail "lintian has something to say about $(basename "${changes[0]}")"
    fi
    if [ "$(echo "$expected" | wc -l)" -gt 1 ]; then
        echo "Expected until the uploader gives what they wait for:"
        echo "$expected" | tail -n +2
    fi
    echo "OK: lintian says nothing else about $(sed -n '/^Files:/,$s/^ .* //p' "${changes[0]}" | tr '\n' ' ')"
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

    # The .orig tarball is the release tarball: git's files less debian/, as git archive
    # gives them; the .debian tarball is debian/ alone.
    orig=("$first"/deb/minevka_*.orig.tar.*)
    debian=("$first"/deb/minevka_*.debian.tar.*)
    [ -f "${orig[0]}" ] || fail "no .orig tarball in $first/deb"
    [ -f "${debian[0]}" ] || fail "no .debian tarball in $first/deb"
    for tarball in "${orig[0]}" "${debian[0]}"; do
        listing=$(tar -tvf "$tarball")
        # Files 0644 or 0755, folders 0755, all owned by root and of one time.
        odd=$(echo "$listing" | grep -Ev '^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x|lrwxrwxrwx) (root/root|0/0) ' || true)
        [ -z "$odd" ] || fail "entries with other modes or owners in $(basename "$tarball"): $odd"
        times=$(echo "$listing" | awk '{print $4, $5}' | sort -u | wc -l)
        [ "$times" -eq 1 ] || fail "the entries of $(basename "$tarball") have $times different times"
    done
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        tracked=$(cd "$source_dir" && git ls-files --cached |
            while read -r f; do [ -e "$f" ] && echo "$f"; done | LC_ALL=C sort)
        # the release tarball's files, then debian/'s
        same_files() {
            local shipped extra missing
            shipped=$(tar -tf "$1" | sed "s|^$2||; /\/$/d; /^$/d" | LC_ALL=C sort)
            extra=$(comm -23 <(echo "$shipped") <(echo "$3"))
            missing=$(comm -13 <(echo "$shipped") <(echo "$3"))
            [ -z "$extra" ] || fail "$(basename "$1") ships files git does not track: $extra"
            [ -z "$missing" ] || fail "$(basename "$1") lacks files git tracks: $missing"
        }
        same_files "${orig[0]}" '[^/]*/' "$(echo "$tracked" | grep -v '^debian/')"
        same_files "${debian[0]}" '' "$(echo "$tracked" | grep '^debian/')"
    fi
    rm -rf "$first/deb-again"
    echo "OK: $compared files the same under umask $(umask) and $other; the source is git's files"
    ;;

hardening)
    # What hardening-check reads off the program, and the two flags it cannot always read,
    # seen on the package build's compile line of the program's own source.
    need hardening-check devscripts
    program=$1/usr/games/minevka log=$2/build.log
    line=$(grep -E ' -c [^ ]*src/main\.cpp( |$)' "$log" | head -n 1)
    [ -n "$line" ] || fail "no compile line of src/main.cpp in $log"
    flags=(-fstack-clash-protection)
    skip=()
    case $(dpkg-architecture -qDEB_HOST_ARCH_CPU) in
    amd64 | i386)
        flags+=(-fcf-protection)
        # The linker marks a program as protected only when every object in it is; where
        # the C library's own start files are not (Debian 12's are not), no program is.
        # Then the protection is seen in the code: main, found by the debug symbols, starts
        # with the endbr64 (endbr32) that -fcf-protection puts at every branch target.
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
        echo 'int main() { return 0; }' >"$work/empty.cpp"
        c++ -fcf-protection "$work/empty.cpp" -o "$work/empty"
        if ! readelf -n "$work/empty" | grep -q 'x86 feature: IBT, SHSTK'; then
            echo "This C library's start files lack the control-flow marks, so no program here has them."
            skip=(--nocfprotection)
            dbgsym=("$2"/minevka-dbgsym_*.deb)
            [ -f "${dbgsym[0]}" ] || fail "no debug symbols package in $2"
            dpkg-deb -x "${dbgsym[0]}" "$work/dbg"
            id=$(readelf -n "$program" | sed -n 's/^ *Build ID: //p')
            main=$(nm "$work/dbg/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" |
                awk '$3 == "main" { print $1 }')
            [ -n "$main" ] || fail "the debug symbols of $program have no main"
            objdump -d --start-address="0x$main" --stop-address=$((0x$main + 4)) "$program" |
                grep -qE '\sendbr(64|32)\s*$' ||
                fail "main of $program does not start with endbr: no -fcf-protection"
        fi
        ;;
    esac
    hardening-check "${skip[@]}" "$program"
    hardening-check --quiet "${skip[@]}" "$program" >/dev/null ||
        fail "hardening-check finds protections missing"
    for flag in "${flags[@]}"; do
        [[ " $line " == *" $flag "* ]] || fail "src/main.cpp is compiled without $flag: $line"
    done
    echo "OK: nothing missing, and compiled with ${flags[*]}"
    ;;

*)
    fail "unknown mode $mode"
    ;;
esac
