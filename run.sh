#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the game alone (Release, in build/) and starts it.
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
cd "$ROOT"
if [ ! -f build/CMakeCache.txt ]; then
    # A first build configures the game alone: playing needs none of the test packages. A
    # build/ that ./test.sh configured keeps its tests; only the game's target is built.
    cmake --preset game -DMINEVKA_WERROR="$(werror)" --log-level=WARNING
fi
cmake --build --preset game --parallel "$(nproc)"
exec "$ROOT/build/src/minevka"
