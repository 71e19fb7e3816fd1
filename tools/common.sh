# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: install what is missing, configure and build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# control_packages [--nocheck] FIELD...: the packages debian/control names in those
# fields, the first of each set of alternatives, without versions, architectures or
# ${substitutions}; those only the package's own tests build with (<!nocheck>) are left
# out, or with --nocheck are the only ones given; those only a cross-build needs (<cross>)
# are left out.
control_packages() {
    local nocheck=0
    if [ "${1:-}" = --nocheck ]; then
        nocheck=1
        shift
    fi
    awk -v fields=" $* " -v nocheck="$nocheck" '
        /^#/ { next }
        /^[^ \t]/ {
            field = $0
            sub(/:.*/, "", field)
            take = index(fields, " " field " ")
            sub(/^[^:]*:/, "")
        }
        take { list = list "," $0 }
        END {
            n = split(list, items, ",")
            for (i = 1; i <= n; i++) {
                item = items[i]
                if (item ~ /<cross>/) continue
                if ((item ~ /<!nocheck>/) != nocheck) continue
                sub(/\|.*/, "", item)
                gsub(/\(.*\)|\[.*\]|<.*>|[ \t]/, "", item)
                if (item != "" && item !~ /^\$/) print item
            }
        }' "$ROOT/debian/control"
}

# Debian packages the game needs to build and run: the compiler, which Debian's own builds
# take for granted, and debian/control's build dependencies (debhelper's level aside), and
# what the package depends on and recommends. debian/control is the one list of them.
mapfile -t BUILD_PACKAGES < <(echo g++; control_packages Build-Depends Depends Recommends |
    grep -vx debhelper-compat)
# What the tests and benchmarks need besides: what the package's own tests build with
# (debian/control's <!nocheck> build dependencies: GoogleTest, a font to measure the dialogs'
# texts with), Google Benchmark, a real X server and input for the end-to-end tests,
# screenshots, the desktop-entry and AppStream validators, the locales and GLib's
# desktop-entry search for the menu-search test, an SVG renderer for the scalable icon, the
# Debian package tools (dpkg-dev, debhelper, lintian), a headless Wayland compositor for the
# start on Wayland, the session bus, the accessibility bus and its Python client for reading
# the game as a screen reader does, hardening-check (devscripts) for the package's program,
# and flatpak-builder to read the Flatpak manifest.
mapfile -t TEST_PACKAGES < <(control_packages --nocheck Build-Depends)
TEST_PACKAGES+=(libbenchmark-dev xvfb xauth x11-xkb-utils xdotool x11-utils imagemagick
    openbox desktop-file-utils appstream appstream-util locales python3-gi gir1.2-glib-2.0
    librsvg2-bin dpkg-dev debhelper lintian weston dbus at-spi2-core python3-pyatspi
    devscripts flatpak-builder)
# The sanitizer and fuzzing build uses clang and its runtime.
SANITIZE_PACKAGES=(clang libclang-rt-14-dev)

missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            echo "$package"
        fi
    done
}

# Installs the named packages that are missing: apt-get as root, sudo otherwise.
ensure_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            as_root=(sudo)
        else
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Install them as root: apt-get install ${missing[*]}" >&2
            exit 1
        fi
    fi
    if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
        ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; then
        echo "These Debian packages are missing and could not be installed: ${missing[*]}" >&2
        echo "Install them as root: apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

# ON when CI=true: warnings are errors there.
werror() {
    if [ "${CI:-}" = "true" ]; then echo ON; else echo OFF; fi
}

# configure_and_build PRESET: configures with that preset of CMakePresets.json, then builds
# what changed. Run from $ROOT, where the presets are.
configure_and_build() {
    cmake --preset "$1" -DMINEVKA_WERROR="$(werror)" --log-level=WARNING
    cmake --build --preset "$1" --parallel "$(nproc)"
}
