#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the release tarball, the one the release page offers, the Debian package takes as
# its .orig tarball and the Flatpak manifest builds: git archive of what git tracks, as the
# checkout has it (edits not yet committed included, untracked files not), less what
# .gitattributes marks export-ignore (debian/: the distribution's, not the program's).
#   tools/make-release-tarball.sh SOURCE_DIR OUT_DIR   writes OUT_DIR/minevka-VERSION.tar.xz
#                                                      and prints its path
# The same tracked contents give the same bytes: every entry 0644 or 0755, owned by root,
# of one time (SOURCE_DATE_EPOCH, or the last commit's), compressed by one thread.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 SOURCE_DIR OUT_DIR" >&2
    exit 2
fi
source_dir=$(cd "$1" && pwd)
out_dir=$(mkdir -p "$2" && cd "$2" && pwd)
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "$source_dir is not a git checkout: the release tarball is made from git's files" >&2
    exit 1
}
version=$(sed -n 's/^project(minevka VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || { echo "no version in $source_dir/CMakeLists.txt" >&2; exit 1; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}

# The checkout's tracked files, edits included, as a tree of a throw-away index; then a
# commit of it with fixed names and times, so that its id (which git archive records) and
# the entries' time depend on the contents alone.
index=$(mktemp)
trap 'rm -f "$index"' EXIT
cp "$(cd "$source_dir" && realpath "$(git rev-parse --git-path index)")" "$index"
cd "$source_dir"
GIT_INDEX_FILE=$index git add -u
tree=$(GIT_INDEX_FILE=$index git write-tree)
commit=$(GIT_AUTHOR_NAME=minevka GIT_AUTHOR_EMAIL=minevka@example.org \
    GIT_COMMITTER_NAME=minevka GIT_COMMITTER_EMAIL=minevka@example.org \
    GIT_AUTHOR_DATE="@$epoch +0000" GIT_COMMITTER_DATE="@$epoch +0000" \
    git commit-tree -m "minevka $version" "$tree")

tarball=$out_dir/minevka-$version.tar.xz
git -c tar.umask=022 archive --format=tar --prefix="minevka-$version/" "$commit" |
    xz -T1 -6 -c >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
