#!/usr/bin/env python3
"""The desktop entry and the metainfo speak the program's three languages:
a Chinese or Japanese desktop finds its own name, generic name, comment and
keywords, looked up as desktops look them up (GLib's key file, for the
locales zh_CN.UTF-8 and ja_JP.UTF-8), and each text of the metainfo that a
software centre shows comes in Chinese and Japanese too.
Usage: check-translations.py DESKTOP_ENTRY METAINFO"""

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


def main(entry, metainfo):
    failures = desktop_entry_failures(entry) + metainfo_failures(metainfo)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
