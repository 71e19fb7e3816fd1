#!/usr/bin/env bash
# Installs what is missing, builds the game (Release, in build/) and starts it.
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
configure_and_build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release
exec "$ROOT/build/src/minevka" "$@"
