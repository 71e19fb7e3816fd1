#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a copy of the source tree, the way the distribution builds
# its own games (dpkg-buildpackage with the debian/ folder, hence its hardening flags and
# stripping), and leaves it in the build folder. The source package is 3.0 (quilt): the
# release tarball as the .orig tarball (tools/make-release-tarball.sh), debian/ beside it.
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

# dpkg-buildpackage writes next to the tree it builds, so the tree is one of its own: the
# checkout stays clean and the build folders are left out. The program's part is the release
# tarball, which becomes the .orig tarball; debian/ comes from the same files, its own tarball.
work=$build_dir/deb
upstream=${version%-*}
tree=$work/minevka-$upstream
rm -rf "$work"
mkdir -p "$work"
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
release=$(bash "$source_dir/tools/make-release-tarball.sh" "$source_dir" "$work/release")
[ "$(basename "$release")" = "minevka-$upstream.tar.xz" ] || {
    echo "the changelog's upstream version $upstream is not the program's: $release" >&2
    exit 1
}
mv "$release" "$work/minevka_$upstream.orig.tar.xz"
rmdir "$work/release"
tar -C "$work" -xf "$work/minevka_$upstream.orig.tar.xz"
(cd "$source_dir" && git ls-files -z --cached -- debian |
    xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -C "$tree" -xf -
# debian/ as the tarball has the rest: modes as git keeps them (0644, or 0755 for a program)
# whatever the umask, and every time the changelog's.
find "$tree/debian" -type d -exec chmod 0755 {} +
find "$tree/debian" -type f -perm /111 -exec chmod 0755 {} +
find "$tree/debian" -type f ! -perm /111 -exec chmod 0644 {} +
find "$tree/debian" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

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
