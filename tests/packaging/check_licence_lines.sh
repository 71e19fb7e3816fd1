#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the tree names its licence in an SPDX line near its top, so that a
# file copied out of the project still says under which terms it may be used.
#   check_licence_lines.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "not a git checkout: nothing to list" >&2
    exit 77
fi
missing=()
while IFS= read -r -d '' file; do
    case "$file" in
        fuzz/corpus/*) continue ;;  # the fuzzers' inputs are data, read byte for byte
    esac
    case "$file" in
        *.cpp | *.h | *.py | *.sh | *.xpm | *.svg | *.xml | *.desktop | *.dict | *.supp | \
            *.cmake | *.in | *.yml | *CMakeLists.txt | .ci/run | .clang-format | .gitignore | \
            .gitattributes | debian/rules | debian/control | debian/tests/e2e) ;;
        *) continue ;;
    esac
    # Deleted in the work tree but not yet in the index: nothing to read.
    [ -f "$file" ] || continue
    if ! head -n 5 "$file" | grep -q 'SPDX-License-Identifier: '; then
        missing+=("$file")
    fi
done < <(git ls-files -z --cached --others --exclude-standard)
if [ "${#missing[@]}" -gt 0 ]; then
    printf 'no SPDX line in the first five lines of %s\n' "${missing[@]}" >&2
    exit 1
fi
