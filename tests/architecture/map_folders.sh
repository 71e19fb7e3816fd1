#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# docs/architecture.md's table of folders names each folder of src/, and no other.
#   map_folders.sh <docs/architecture.md> <src>
set -euo pipefail
map=$1 src=$2
documented=$(sed -nE 's/^\| `src\/([^/`]+)\/` \|.*/\1/p' "$map" | sort)
present=$(find "$src" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
if [ "$documented" != "$present" ]; then
    echo "FAIL: the folders in $map differ from those in $src (< map, > src):" >&2
    diff <(echo "$documented") <(echo "$present") >&2 || true
    exit 1
fi
echo "the map names every folder of src/: $(echo $present)"
