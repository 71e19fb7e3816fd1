#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Flatpak manifest as flatpak-builder reads it (no runtime needed for that): named and
# identified by the app id, on the KDE 6 runtime, the release tarball of this version built
# with CMake and Ninja, no network at build time, and no permission beyond a window.
#   check_flatpak.sh SOURCE_DIR VERSION     the app id comes from MINEVKA_APP_ID
# Exits 77 (skipped) when flatpak-builder is not installed.
set -eu
source "$(dirname "$0")/check_lib.sh"
need flatpak-builder flatpak-builder
source_dir=$(cd "$1" && pwd) version=$2
app_id=${MINEVKA_APP_ID:?MINEVKA_APP_ID is not set (the build sets it)}
manifests=("$source_dir"/packaging/flatpak/*.yml)
[ "${#manifests[@]}" -eq 1 ] || fail "more than one manifest in packaging/flatpak: ${manifests[*]}"
manifest=${manifests[0]}
[ "$(basename "$manifest")" = "$app_id.yml" ] ||
    fail "the manifest is $(basename "$manifest"); the app id $app_id names it $app_id.yml"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Anything on stderr is a field flatpak-builder could not read.
(cd "$work" && flatpak-builder --show-manifest "$manifest") >"$work/manifest.json" 2>"$work/err" ||
    { cat "$work/err" >&2; fail "flatpak-builder cannot read $manifest"; }
[ ! -s "$work/err" ] || { cat "$work/err" >&2; fail "flatpak-builder complains about $manifest"; }
python3 - "$work/manifest.json" "$app_id" "$version" <<'PY'
import json, sys
manifest, app_id, version = json.load(open(sys.argv[1])), sys.argv[2], sys.argv[3]
faults = []
def want(condition, fault):
    if not condition:
        faults.append(fault)
want(manifest.get("id") == app_id, f"id is {manifest.get('id')}, not {app_id}")
want(manifest.get("runtime") == "org.kde.Platform" and manifest.get("sdk") == "org.kde.Sdk",
     "not on the KDE runtime and SDK")
want(str(manifest.get("runtime-version", "")).startswith("6."), "not the KDE 6 runtime")
want(manifest.get("command") == "minevka", "the command is not minevka")
want(manifest.get("finish-args") == ["--socket=wayland", "--socket=fallback-x11",
                                     "--share=ipc", "--device=dri"],
     f"finish-args are {manifest.get('finish-args')}")
modules = manifest.get("modules", [])
want(len(modules) == 1, f"{len(modules)} modules, not the game alone")
for part in [manifest] + modules:
    args = part.get("build-options", {}).get("build-args", [])
    want(not any("network" in a for a in args), f"network at build time: {args}")
game = modules[0] if modules else {}
want(game.get("buildsystem") == "cmake-ninja", "the game is not built with CMake and Ninja")
opts = game.get("config-opts", [])
for opt in ["-DMINEVKA_BUILD_TESTS=OFF", "-DMINEVKA_BUILD_BENCH=OFF", "-DMINEVKA_HARDENING=ON"]:
    want(opt in opts, f"config-opts lack {opt}")
sources = game.get("sources", [])
want(len(sources) == 1 and sources[0].get("type") == "archive"
     and sources[0].get("url", "").endswith(f"/minevka-{version}.tar.xz"),
     f"the source is not the release tarball minevka-{version}.tar.xz: {sources}")
want(all(len(s.get("sha256", "")) == 64 for s in sources), "a source without its SHA-256")
for fault in faults:
    print("FAIL:", fault, file=sys.stderr)
sys.exit(1 if faults else 0)
PY
echo "OK: $(basename "$manifest") reads as the game's manifest"
