#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Asks GLib's desktop-entry search, the one GNOME's shell uses, for the words a player would
type, in Russian and in English, with only the installed tree's desktop entry in view.

    desktop_search.py PREFIX LOCALES_DIR

PREFIX is an install prefix (its share/applications holds the entry); LOCALES_DIR a folder
the locales searched under are compiled into (glibc reads them from LOCPATH, so no root
is needed). Each locale is searched in a process of its own: GLib reads the language once.
"""

import json
import os
import subprocess
import sys
import tempfile

APP = "org.example.minevka.desktop"
FOUND = ["game", "mines", "puzzle", "logic", "игра", "мины", "головоломка", "логика",
         "Minevka", "Миневка"]
# A word in neither language's entry: a search that finds everything would pass the rest.
NOT_FOUND = ["chess", "шахматы"]
# python3-gi is built for Debian's own interpreter, which another python3 first on PATH
# (a virtual environment, pyenv) may not be.
GI_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
LOCALES = [("ru_RU", "ru_RU.UTF-8", "ru"), ("en_US", "en_US.UTF-8", "en_US")]

SEARCH = """
import json, sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
print(json.dumps({w: [i for group in Gio.DesktopAppInfo.search(w) for i in group]
                  for w in sys.argv[1:]}))
"""


def compile_locale(locales_dir, source, name):
    target = os.path.join(locales_dir, name)
    if not os.path.isdir(target):
        subprocess.run(["localedef", "-i", source, "-f", "UTF-8", target], check=True)


def main():
    prefix, locales_dir = sys.argv[1], sys.argv[2]
    os.makedirs(locales_dir, exist_ok=True)
    faults = []
    with tempfile.TemporaryDirectory() as home:
        for source, name, language in LOCALES:
            compile_locale(locales_dir, source, name)
            env = {
                "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                "HOME": home,
                "XDG_DATA_HOME": os.path.join(home, "data"),
                "XDG_DATA_DIRS": os.path.join(prefix, "share"),
                "XDG_CONFIG_HOME": os.path.join(home, "config"),
                "LOCPATH": locales_dir,
                "LC_ALL": name,
                "LANG": name,
                "LANGUAGE": language,
            }
            out = subprocess.run([GI_PYTHON, "-c", SEARCH] + FOUND + NOT_FOUND, env=env,
                                 capture_output=True, text=True)
            if out.returncode != 0:
                faults.append(f"{name}: the search failed: {out.stderr.strip()}")
                continue
            if out.stderr.strip():
                faults.append(f"{name}: the search complained: {out.stderr.strip()}")

            results = json.loads(out.stdout)
            for word in FOUND:
                if APP not in results[word]:
                    faults.append(f"{name}: '{word}' does not find the game (found {results[word]})")
            for word in NOT_FOUND:
                if APP in results[word]:
                    faults.append(f"{name}: '{word}' finds the game")
            print(f"{name}: searched {len(FOUND) + len(NOT_FOUND)} words")
    for fault in faults:
        print("FAIL:", fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
