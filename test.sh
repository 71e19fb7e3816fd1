#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
#   ./test.sh             the normal build, in build/
#   ./test.sh --sanitize  AddressSanitizer and UndefinedBehaviorSanitizer with clang, in
#                         build-sanitize/, plus a short run of each fuzzer
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"

sanitize=false
for argument in "$@"; do
    case "$argument" in
        --sanitize) sanitize=true ;;
        *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
    esac
done

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen

if $sanitize; then
    ensure_packages "${SANITIZE_PACKAGES[@]}"
    dir="$ROOT/build-sanitize"
    configure_and_build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER="$(command -v clang++)" \
        -DMINEVKA_SANITIZE=ON -DMINEVKA_FUZZ=ON -DMINEVKA_BUILD_BENCH=OFF
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="suppressions=$ROOT/tools/lsan.supp:print_suppressions=0"
else
    dir="$ROOT/build"
    configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Release
fi

ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
