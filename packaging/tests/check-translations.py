#!/usr/bin/env python3
"""The desktop entry and the metainfo speak the program's three languages:
a Chinese or Japanese desktop finds its own name, generic name, comment and
keywords, looked up as desktops look them up (GLib's key file, for the
locales zh_CN.UTF-8 and ja_JP.UTF-8), and each text of the metainfo that a
software centre shows comes in Chinese and Japanese too. The entry's
action that starts kivora with -n has its name in each language, as GLib
reads the entry for a desktop (Gio.DesktopAppInfo), and the dialog's lock
line (the catalog CATALOG) names it by that name. GLib takes an entry only
when its program is on the PATH: the built PROGRAM is.
Usage: check-translations.py DESKTOP_ENTRY METAINFO CATALOG PROGRAM"""

import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from gi.repository import GLib

LOCALES = ("zh_CN.UTF-8", "ja_JP.UTF-8")
METAINFO_LANGUAGES = ("zh_CN", "ja")
SHOWN = ("name", "summary", "p", "caption")
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def desktop_entry_failures(path):
    entry = GLib.KeyFile()
    entry.load_from_file(path, GLib.KeyFileFlags.KEEP_TRANSLATIONS)
    failures = []
    for key in ("Name", "GenericName", "Comment", "Keywords"):
        english = entry.get_locale_string("Desktop Entry", key, "C")
        for locale in LOCALES:
            if entry.get_locale_string("Desktop Entry", key, locale) == english:
                failures.append(f"{path}: {key} is English for {locale}")
    return failures


# The locale GLib reads the entry for, and how the lock line quotes a name.
ACTION_LANGUAGES = (("C", '\\"{}\\"'), ("zh_CN", "“{}”"), ("ja", "「{}」"))
NO_CHECK_ACTION = "no-check"


def action_names(path, language, program):
    """The entry's actions and the name of the -n one, as GLib gives them
    to a desktop in `language`: in a process of its own, as GLib takes the
    language from the environment once."""
    script = ("import sys\n"
              "from gi.repository import Gio\n"
              "info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
              "print(','.join(info.list_actions()))\n"
              f"print(info.get_action_name('{NO_CHECK_ACTION}'))\n")
    environment = dict(os.environ, LANGUAGE=language, LC_ALL="C.UTF-8",
                       PATH=os.pathsep.join([os.path.dirname(os.path.abspath(program)), os.environ["PATH"]]))
    result = subprocess.run([sys.executable, "-c", script, path], env=environment, capture_output=True,
                            text=True, timeout=30, check=True)
    actions, name = result.stdout.rstrip("\n").split("\n")
    return actions.split(","), name


def action_failures(path, catalog, program):
    with open(catalog, encoding="utf-8") as file:
        catalog_text = file.read()
    failures = []
    names = {}
    for language, quoted in ACTION_LANGUAGES:
        actions, name = action_names(path, language, program)
        if actions != [NO_CHECK_ACTION]:
            failures.append(f"{path}: the actions for {language} are {actions}")
        if language != "C" and name == names.get("C"):
            failures.append(f"{path}: the -n action's name is English for {language}")
        if quoted.format(name) not in catalog_text:
            failures.append(f"{catalog}: the lock line does not name the action {quoted.format(name)}")
        names[language] = name
    return failures


def metainfo_failures(path):
    """Each parent holds as many texts of a kind in each language as in
    English: a paragraph added in English alone shows up."""
    failures = []
    for parent in ElementTree.parse(path).getroot().iter():
        for tag in SHOWN:
            texts = [child.get(XML_LANG) for child in parent if child.tag == tag]
            for language in METAINFO_LANGUAGES:
                if texts.count(language) != texts.count(None):
                    failures.append(f"{path}: <{parent.tag}> has {texts.count(None)} <{tag}> in English, "
                                    f"{texts.count(language)} in {language}")
    return failures


def main(entry, metainfo, catalog, program):
    failures = desktop_entry_failures(entry) + action_failures(entry, catalog, program) + \
        metainfo_failures(metainfo)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
