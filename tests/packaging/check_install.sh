#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what `cmake --install` puts on a machine.
#   check_install.sh install CMAKE BUILD_DIR PREFIX
#   check_install.sh files PREFIX SCALE_TOOL ICON_SOURCE...
#   check_install.sh svg PREFIX SCALE_TOOL SVG_SOURCE
#   check_install.sh desktop PREFIX
#   check_install.sh metainfo PREFIX SOURCE_DIR
#   check_install.sh appstream1 PREFIX METAINFO_1   the AppStream 1.0 form is the installed
#                                                   data with a developer id for the name,
#                                                   branding and controls, no more
# The application id and the icon sizes come from MINEVKA_APP_ID and MINEVKA_ICON_SIZES (set
# by the build). Exits 77 (skipped) when a validator is not installed.
set -eu

mode=$1
shift

app_id=${MINEVKA_APP_ID:?MINEVKA_APP_ID is not set (the build sets it)}
desktop_rel=share/applications/$app_id.desktop
metainfo_rel=share/metainfo/$app_id.metainfo.xml
icon_sizes=${MINEVKA_ICON_SIZES:-}
svg_rel=share/icons/hicolor/scalable/apps/$app_id.svg

source "$(dirname "$0")/check_lib.sh"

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
    [ -n "$icon_sizes" ] || fail "MINEVKA_ICON_SIZES is not set (the build sets it)"
    shift 2
    expected=$(
        {
            echo bin/minevka
            echo "$desktop_rel"
            echo "$metainfo_rel"
            echo "$svg_rel"
            echo share/man/man6/minevka.6
            for s in $icon_sizes; do echo "share/icons/hicolor/${s}x${s}/apps/$app_id.png"; done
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
    [ "$icon" = "$app_id" ] || fail "Icon=$icon, but the icon is named after the id $app_id"
    [ -f "$prefix/$svg_rel" ] || fail "Icon=$icon has no scalable picture"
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
        "$tool" check "$s" "$prefix/share/icons/hicolor/${s}x${s}/apps/$app_id.png" "$@" ||
            fail "${s}x${s} icon"
    done
    echo "OK: $(echo "$actual" | wc -l) files installed as expected"
    ;;

svg)
    # The scalable icon, drawn at whole multiples of its pixel art, is that art block by block:
    # the squares neither blur nor leave seams.
    need rsvg-convert librsvg2-bin
    prefix=$1 tool=$2 source=$3
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    side=$(sed -n 's/^"\([0-9]*\) [0-9]* .*",$/\1/p' "$source" | head -n 1)
    for factor in 1 2 3 8; do
        s=$((side * factor))
        rsvg-convert -w "$s" -h "$s" -o "$work/$s.png" "$prefix/$svg_rel" ||
            fail "rsvg-convert cannot draw $svg_rel"
        "$tool" check "$s" "$work/$s.png" "$source" || fail "$svg_rel drawn at $s px"
    done
    echo "OK: $svg_rel is the $side px pixel art at 1, 2, 3 and 8 times"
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
    need appstream-util appstream-util
    # Pedantic: every remark counts. The screenshot's address is not fetched (no network here).
    out=$(appstreamcli validate --pedantic --no-net "$1/$metainfo_rel" 2>&1) || true
    echo "$out"
    [ "$out" = "✔ Validation was successful." ] || fail "appstreamcli has remarks on $metainfo_rel"
    # Strict: also what a store's reviewers ask for (an update contact, a copyright line).
    out=$(appstream-util validate-strict --nonet "$1/$metainfo_rel" 2>&1) || true
    echo "$out"
    [ "$out" = "$1/$metainfo_rel: OK" ] || fail "appstream-util has remarks on $metainfo_rel"

    # What the validators leave to us: a free licence, Russian name and summary, a release
    # that says what it brings, and a screenshot a software centre can show.
    metainfo=$1/$metainfo_rel source_dir=$2
    for want in '<project_license>GPL-3.0-or-later</project_license>' '<name xml:lang="ru">' \
        '<summary xml:lang="ru">' '<caption>' '<caption xml:lang="ru">'; do
        grep -qF "$want" "$metainfo" || fail "$metainfo_rel has no $want"
    done
    sed -n '/<release /,/<\/release>/p' "$metainfo" | grep -q '<description>' ||
        fail "the release in $metainfo_rel has no description"
    image=$(sed -n 's|.*<image[^>]*>https://example.org/minevka/\(docs/[^<]*\)</image>.*|\1|p' "$metainfo")
    [ -n "$image" ] || fail "$metainfo_rel shows no screenshot from docs/"
    [ -f "$source_dir/$image" ] || fail "the screenshot $image is not in the source"
    read -r w h < <(identify -format '%w %h\n' "$source_dir/$image")
    [ "$w" -ge 620 ] || fail "$image is $w pixels wide, less than 620"
    [ $((w * 9)) -eq $((h * 16)) ] || fail "$image is $w x $h, not 16:9"
    grep -qF "<image type=\"source\" width=\"$w\" height=\"$h\">" "$metainfo" ||
        fail "$metainfo_rel gives another size for $image, which is $w x $h"
    ;;

appstream1)
    python3 - "$1/$metainfo_rel" "$2" <<'PY' || fail "$2 is not the installed data with its AppStream 1.0 tags"
import re, sys
import xml.etree.ElementTree as ET
installed, newer = (ET.parse(path).getroot() for path in sys.argv[1:3])
faults = []
added = {"developer", "branding", "recommends"}
developer = newer.find("developer")
if developer is None or not re.fullmatch(r"[a-z0-9-]+(\.[a-z0-9-]+)+", developer.get("id", "")) \
        or not (developer.findtext("name") or "").strip():
    faults.append("no <developer> with a reverse-DNS id and a name")
colours = {c.get("scheme_preference"): c.text for c in newer.findall("branding/color")
           if c.get("type") == "primary"}
if set(colours) != {"light", "dark"} or not all(
        re.fullmatch(r"#[0-9a-f]{6}", c or "") for c in colours.values()):
    faults.append(f"the primary colours are not one for light and one for dark: {colours}")
if [c.text for c in newer.findall("recommends/control")] != ["pointing"]:
    faults.append("<recommends> does not name the pointing control alone")
if any(installed.find(tag) is not None for tag in added):
    faults.append("the installed data has tags Debian 12's validators reject")
# The developer's name, said once in each form.
name = installed.findtext("developer_name")
if developer is not None and developer.findtext("name") != name:
    faults.append(f"the developer is {developer.findtext('name')} here, {name} there")
if newer.find("developer_name") is not None:
    faults.append("<developer_name> beside <developer>, which replaces it")
# Less those tags, the two are the same elements in the same order.
for tag in added:
    for element in newer.findall(tag):
        newer.remove(element)
for element in installed.findall("developer_name"):
    installed.remove(element)
if ET.canonicalize(ET.tostring(newer), strip_text=True) != \
        ET.canonicalize(ET.tostring(installed), strip_text=True):
    faults.append("the two forms differ in more than those tags")
for fault in faults:
    print("FAIL:", fault, file=sys.stderr)
sys.exit(1 if faults else 0)
PY
    echo "OK: $2 is the installed data with a developer id, branding and controls"
    ;;

*)
    fail "unknown mode $mode"
    ;;
esac
