#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fixture project with the real test helper, runs its cases under CTest and
# checks CTest's verdict on each, for the plain run and for each density.
#   skip_rule.sh <fixture source> <fixture build> <test helper> <C++ compiler>
set -euo pipefail
source_dir=$1 build_dir=$2 helper=$3 compiler=$4

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
    -DMINEVKA_TEST_HELPER="$helper" --log-level=WARNING >/dev/null
cmake --build "$build_dir" >/dev/null
# The fixture's failures are its point: CTest's own status says nothing here.
ctest --test-dir "$build_dir" --no-tests=error >"$build_dir/verdicts.log" 2>&1 || true

declare -A expected=(
    [Passes.Case]=Passed
    [DecidesToSkip.Case]=Skipped
    [SkipsInSetUp.Case]=Skipped
    [SkipsWithoutReason.Case]=Failed
    [SuiteSetUpFails.Case]=Failed
    [ChildCrashes.Case]=Failed
    [FixtureSetUpFails.Case]=Failed
    [FailsThenSkips.Case]=Failed
    [TearDownFails.AfterASkip]=Failed
)

wrong=0
for suffix in "" .dpi96 .dpi192; do
    for case in "${!expected[@]}"; do
        name="$case$suffix"
        line=$(grep -E "Test +#[0-9]+: ${name//./\\.} " "$build_dir/verdicts.log" || true)
        case "$line" in
            "") verdict=missing ;;
            *"***Skipped"*) verdict=Skipped ;;
            *" Passed "*) verdict=Passed ;;
            *) verdict=Failed ;;
        esac
        if [ "$verdict" != "${expected[$case]}" ]; then
            echo "$name: CTest says $verdict, should be ${expected[$case]}" >&2
            wrong=1
        fi
    done
done
if [ "$wrong" -ne 0 ]; then
    cat "$build_dir/verdicts.log" >&2
    exit 1
fi
echo "every case has the verdict it should"
