# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the packaging checks.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# need TOOL PACKAGE: skips the check (status 77) when the tool is not installed.
need() {
    if ! command -v "$1" >/dev/null; then
        echo "SKIP: $1 is not installed (Debian package $2)" >&2
        exit 77
    fi
}
