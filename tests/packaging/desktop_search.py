#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Asks GLib's desktop-entry search, the one GNOME's shell uses, for every keyword and name of
the entry, in Russian and in English, with only the installed entry in view; and has GLib
load the entry as a menu does, which it refuses when the program is not on the PATH.

    desktop_search.py ROOT LOCALES_DIR

ROOT is where the game was installed: a package's root (ROOT/usr/share, ROOT/usr/games) or
an install prefix (ROOT/share, ROOT/bin). The PATH is a normal user's, each folder taken
under ROOT. LOCALES_DIR is a folder the locales searched under are compiled into (glibc
reads them from LOCPATH, so no root is needed). Each locale is searched in a process of its
own: GLib reads the language once.
"""

import configparser
import json
import os
import subprocess
import sys
import tempfile

APP = os.environ["MINEVKA_APP_ID"] + ".desktop"  # set by the build
# Debian's PATH for a user who is not root (/etc/profile); root's lacks the games.
USER_PATH = ["/usr/local/bin", "/usr/bin", "/bin", "/usr/local/games", "/usr/games"]
# Words players type, which the entry must hold in both languages: the plurals too.
TYPED = ["game", "games", "mines", "puzzle", "игра", "игры", "мины", "головоломка"]
# A word in neither language's entry: a search that finds everything would pass the rest.
NOT_FOUND = ["chess", "шахматы"]
# python3-gi is built for Debian's own interpreter, which another python3 first on PATH
# (a virtual environment, pyenv) may not be.
GI_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
# Each locale with the entry's keys it reads: its own translation, or the untranslated key.
LOCALES = [("ru_RU", "ru_RU.UTF-8", "ru", "[ru]"), ("en_US", "en_US.UTF-8", "en_US", "")]

SEARCH = """
import json, sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
try:
    app = Gio.DesktopAppInfo.new(sys.argv[1])
except TypeError:  # what PyGObject makes of a NULL: GLib did not load the entry
    app = None
print(json.dumps({"loaded": app is not None and app.get_executable(),
                  "found": {w: [i for group in Gio.DesktopAppInfo.search(w) for i in group]
                            for w in sys.argv[2:]}}))
"""


def words_of(entry, suffix):
    """The entry's name and keywords in one locale's reading."""
    section = entry["Desktop Entry"]
    keywords = section.get("Keywords" + suffix, section.get("Keywords", ""))
    return [section.get("Name" + suffix, section["Name"])] + [
        w for w in keywords.split(";") if w]


def compile_locale(locales_dir, source, name):
    target = os.path.join(locales_dir, name)
    if not os.path.isdir(target):
        subprocess.run(["localedef", "-i", source, "-f", "UTF-8", target], check=True)


def main():
    root, locales_dir = sys.argv[1], sys.argv[2]
    share = os.path.join(root, "usr", "share")
    if not os.path.isdir(share):
        share = os.path.join(root, "share")
    entry = configparser.ConfigParser(interpolation=None, strict=False)
    entry.optionxform = str
    entry.read(os.path.join(share, "applications", APP), encoding="utf-8")
    os.makedirs(locales_dir, exist_ok=True)
    faults = []
    with tempfile.TemporaryDirectory() as home:
        for source, name, language, suffix in LOCALES:
            compile_locale(locales_dir, source, name)
            found = words_of(entry, suffix)
            found += [w for w in TYPED if w not in found]
            env = {
                "PATH": ":".join(root + folder for folder in USER_PATH),
                "HOME": home,
                "XDG_DATA_HOME": os.path.join(home, "data"),
                "XDG_DATA_DIRS": share,
                "XDG_CONFIG_HOME": os.path.join(home, "config"),
                "LOCPATH": locales_dir,
                "LC_ALL": name,
                "LANG": name,
                "LANGUAGE": language,
            }
            out = subprocess.run([GI_PYTHON, "-c", SEARCH, APP] + found + NOT_FOUND, env=env,
                                 capture_output=True, text=True)
            if out.returncode != 0:
                faults.append(f"{name}: the search failed: {out.stderr.strip()}")
                continue
            if out.stderr.strip():
                faults.append(f"{name}: the search complained: {out.stderr.strip()}")

            answer = json.loads(out.stdout)
            if not answer["loaded"]:
                faults.append(f"{name}: GLib does not load {APP} with the PATH {env['PATH']}")
            results = answer["found"]
            for word in found:
                if APP not in results[word]:
                    faults.append(f"{name}: '{word}' does not find the game (found {results[word]})")
            for word in NOT_FOUND:
                if APP in results[word]:
                    faults.append(f"{name}: '{word}' finds the game")
            print(f"{name}: loaded {answer['loaded']}; searched {', '.join(found + NOT_FOUND)}")
    for fault in faults:
        print("FAIL:", fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
