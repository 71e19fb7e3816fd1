#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A cross-compiling build runs only programs made for the build machine. The build is told it
# cross-compiles (a toolchain file naming the system), with a compiler whose programs cannot
# start here: each is linked to a dynamic loader that does not exist. The game and its icons
# must still be made, so the two programs the build runs come from the native build of
# cmake/native-tools, and no program of the cross build's own is run.
#   check_cross.sh SOURCE_DIR WORK_DIR
set -eu
source "$(dirname "$0")/check_lib.sh"
source_dir=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
cat >"$work/toolchain.cmake" <<'CMAKE'
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CMAKE_HOST_SYSTEM_PROCESSOR})
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--dynamic-linker=/nonexistent/ld-other-machine.so")
CMAKE
cmake -S "$source_dir" -B "$work/build" -G Ninja --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DMINEVKA_BUILD_TESTS=OFF -DMINEVKA_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "the cross build does not configure"; }
cmake --build "$work/build" --target minevka minevka_icons >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log"; fail "the cross build fails"; }

# What the build made for the other machine cannot start here: the check's premise.
if "$work/build/src/minevka" --version >/dev/null 2>&1; then
    fail "the cross build's program starts on the build machine: the check proves nothing"
fi
for tool in minevka_bake_pictures minevka_scale_icon; do
    [ ! -e "$work/build/src/pictures/$tool" ] || fail "the cross build made its own $tool"
    [ -x "$work/build/native-tools/pictures/$tool" ] || fail "no native $tool was built"
done
commands=$(ninja -C "$work/build" -t commands minevka minevka_icons)
for tool in minevka_bake_pictures minevka_scale_icon; do
    grep -q "native-tools/pictures/$tool " <<<"$commands" ||
        fail "the build does not run the native $tool"
done
[ -s "$work/build/packaging/icons/256x256/$MINEVKA_APP_ID.png" ] || fail "no 256 px icon was made"
echo "OK: cross-compiling, the build ran the native minevka_bake_pictures and minevka_scale_icon"
