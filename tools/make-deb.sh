#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a copy of the source tree, the way the distribution builds
# its own games (dpkg-buildpackage with the debian/ folder, hence its hardening flags and
# stripping), and leaves it in the build folder.
#   tools/make-deb.sh SOURCE_DIR BUILD_DIR   writes BUILD_DIR/minevka_VERSION_ARCH.deb; the
#                                            source package and .changes stay in BUILD_DIR/deb
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 SOURCE_DIR BUILD_DIR" >&2
    exit 2
fi
source_dir=$(cd "$1" && pwd)
build_dir=$(mkdir -p "$2" && cd "$2" && pwd)
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)

# dpkg-buildpackage writes next to the tree it builds, so the tree is a copy of its own: the
# checkout stays clean and the build folders are left out.
work=$build_dir/deb
tree=$work/minevka-$version
rm -rf "$work"
mkdir -p "$tree"
# From a git checkout, what git tracks, as the checkout has it (a note lying in the
# checkout is not the program's); otherwise the tree less its build folders.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached |
        xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -C "$tree" -xf -
else
    tar -C "$source_dir" --exclude-vcs --exclude='./build*' --exclude='./.cache' -cf - . |
        tar -C "$tree" -xf -
fi
# The source package is the same from any checkout: modes as git keeps them (0644, or
# 0755 for a program) whatever the umask, and every time the changelog's.
find "$tree" -type d -exec chmod 0755 {} +
find "$tree" -type f -perm /111 -exec chmod 0755 {} +
find "$tree" -type f ! -perm /111 -exec chmod 0644 {} +
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The source package too, so that lintian can judge both.
(cd "$tree" && dpkg-buildpackage --build=full --no-sign --jobs-try=auto) \
    >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    echo "dpkg-buildpackage failed; the whole log is $work/build.log" >&2
    exit 1
}
rm -f "$build_dir"/minevka_*.deb
cp "$work"/minevka_"$version"_*.deb "$build_dir"/
ls "$build_dir"/minevka_"$version"_*.deb
