#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test headless.
#   ./test.sh             the "release" preset, in build/: the game, the tests, the
#                         benchmarks (built, not run) and the Debian package
#   ./test.sh --sanitize  the "sanitize" preset: AddressSanitizer and UndefinedBehaviorSanitizer
#                         with clang, in build-sanitize/, plus a short run of each fuzzer
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"

preset=release
for argument in "$@"; do
    case "$argument" in
        --sanitize) preset=sanitize ;;
        *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
    esac
done

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
if [ "$preset" = sanitize ]; then
    ensure_packages "${SANITIZE_PACKAGES[@]}"
fi
cd "$ROOT"
configure_and_build "$preset"
ctest --preset "$preset" --parallel "$(nproc)"
