# Shared by run.sh and test.sh: install what is missing, configure and build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the game needs to build and run.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libgtest-dev libbenchmark-dev
    fonts-dejavu-core fonts-liberation2 fonts-wine)
# What the tests need besides: a real X server and input for the end-to-end tests,
# screenshots, the desktop-entry and AppStream validators, and dpkg-dev for the package.
TEST_PACKAGES=(xvfb xauth x11-xkb-utils xdotool x11-utils imagemagick openbox desktop-file-utils appstream
    dpkg-dev)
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

# configure_and_build DIR [cmake options...]: configures once, then builds what changed.
configure_and_build() {
    local dir="$1"
    shift
    local options=("$@")
    if [ "${CI:-}" = "true" ]; then
        options+=(-DMINEVKA_WERROR=ON)
    fi
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "${options[@]}"
    elif [ "${#options[@]}" -gt 0 ]; then
        # Only re-run the configure step when an option differs from the cache.
        local option name value
        for option in "${options[@]}"; do
            name="${option#-D}"
            value="${name#*=}"
            name="${name%%=*}"
            name="${name%%:*}"
            if ! grep -q "^${name}:[A-Z]*=${value}\$" "$dir/CMakeCache.txt"; then
                cmake -S "$ROOT" -B "$dir" "${options[@]}"
                break
            fi
        done
    fi
    cmake --build "$dir" --parallel "$(nproc)"
}
