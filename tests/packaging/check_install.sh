#!/bin/bash
# Checks what `cmake --install` puts on a machine.
#   check_install.sh install CMAKE BUILD_DIR PREFIX
#   check_install.sh files PREFIX SCALE_TOOL ICON_SOURCE...
#   check_install.sh desktop PREFIX
#   check_install.sh metainfo PREFIX
# Exits 77 (skipped) when a validator is not installed.
set -eu

mode=$1
shift

app_id=org.example.minevka
desktop_rel=share/applications/$app_id.desktop
metainfo_rel=share/metainfo/$app_id.metainfo.xml
icon_sizes="16 32 48 64 128 256"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {
    if ! command -v "$1" >/dev/null; then
        echo "SKIP: $1 is not installed (Debian package $2)" >&2
        exit 77
    fi
}

# The value of KEY in the [Desktop Entry] group.
desktop_key() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$2"
}

case $mode in
install)
    cmake=$1 build=$2 prefix=$3
    rm -rf "$prefix"
    "$cmake" --install "$build" --prefix "$prefix"
    ;;

files)
    prefix=$1 tool=$2
    shift 2
    expected=$(
        {
            echo bin/minevka
            echo "$desktop_rel"
            echo "$metainfo_rel"
            for s in $icon_sizes; do echo "share/icons/hicolor/${s}x${s}/apps/minevka.png"; done
        } | LC_ALL=C sort
    )
    actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
    if [ "$expected" != "$actual" ]; then
        diff <(echo "$expected") <(echo "$actual") >&2 || true
        fail "installed files differ from the expected list (< expected, > installed)"
    fi
    [ -x "$prefix/bin/minevka" ] || fail "bin/minevka is not executable"

    # The desktop entry must name what was installed.
    desktop=$prefix/$desktop_rel
    exec_name=$(desktop_key Exec "$desktop" | cut -d' ' -f1)
    [ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
    wm_class=$(desktop_key StartupWMClass "$desktop")
    [ "$wm_class" = "$exec_name" ] ||
        fail "StartupWMClass=$wm_class, but the X11 window class is the program's name $exec_name"
    icon=$(desktop_key Icon "$desktop")
    for s in $icon_sizes; do
        [ -f "$prefix/share/icons/hicolor/${s}x${s}/apps/$icon.png" ] ||
            fail "Icon=$icon has no ${s}x${s} picture in the hicolor theme"
    done

    # The metainfo must point at the desktop entry, under the same id.
    metainfo=$prefix/$metainfo_rel
    id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
    launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
    [ "$id" = "$app_id" ] || fail "metainfo id is '$id', its file is named for $app_id"
    [ "$launchable" = "$app_id.desktop" ] ||
        fail "metainfo launchable is '$launchable', the desktop entry is $app_id.desktop"

    # Every icon has its size and is an exact whole-factor enlargement of a drawn one.
    for s in $icon_sizes; do
        "$tool" check "$s" "$prefix/share/icons/hicolor/${s}x${s}/apps/minevka.png" "$@" ||
            fail "${s}x${s} icon"
    done
    echo "OK: $(echo "$actual" | wc -l) files installed as expected"
    ;;

desktop)
    need desktop-file-validate desktop-file-utils
    out=$(desktop-file-validate "$1/$desktop_rel" 2>&1) || true
    echo "$out"
    # Hints are advice; errors and warnings are faults.
    if echo "$out" | grep -Eq ' (error|warning): '; then
        fail "desktop-file-validate rejects $desktop_rel"
    fi
    ;;

metainfo)
    need appstreamcli appstream
    appstreamcli validate --no-net "$1/$metainfo_rel" || fail "appstreamcli rejects $metainfo_rel"
    ;;

*)
    fail "unknown mode $mode"
    ;;
esac
