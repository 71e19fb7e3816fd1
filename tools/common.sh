# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: install what is missing, configure and build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the game needs to build and run.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins
    fonts-dejavu-core fonts-liberation2 fonts-wine)
# What the tests and benchmarks need besides: GoogleTest and Google Benchmark, a real X server
# and input for the end-to-end tests, screenshots, the desktop-entry and AppStream validators,
# the locales and GLib's desktop-entry search for the menu-search test, an SVG renderer for the
# scalable icon, and the Debian package tools (dpkg-dev, debhelper, lintian).
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth x11-xkb-utils xdotool x11-utils imagemagick
    openbox desktop-file-utils appstream appstream-util locales python3-gi gir1.2-glib-2.0
    librsvg2-bin dpkg-dev debhelper lintian)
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
