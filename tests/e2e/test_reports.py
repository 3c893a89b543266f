"""What the toolkit reports while it starts, such as a language that the
system cannot set: on standard error, never in a box beside the program's
own."""

import os
import subprocess
import sys

import kivora_e2e as e2e

ENGLISH_NO_FILES = "No configuration files"
JAPANESE_NO_FILES = "初期設定ファイルを作成します。"
UNKNOWN = "Error: Unknown language 99999."
GERMAN = 'Warning: Cannot set locale to language "German".'
JAPANESE = 'Warning: Cannot set locale to language "Japanese (Japan)".'


def generated(locale):
    """Whether the C library has the locale, as `locale -a` lists it."""
    names = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=True).stdout.split()
    return locale in names


def hidden_by(locale_path, locale):
    """Whether LOCPATH=`locale_path` leaves the C library without `locale`:
    locales installed one folder each (Debian's locales-all) are found
    behind any LOCPATH."""
    found = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=True,
                           env=dict(os.environ, LOCPATH=locale_path)).stdout.split()
    return locale not in found


def report_lines(errors):
    """The toolkit's log lines among what a run wrote to standard error."""
    return [line for line in errors.splitlines() if line.startswith(("Error: ", "Warning: "))]


class StartupReportTest(e2e.KivoraTestCase):
    def test_reports_go_to_standard_error_and_only_the_program_shows_boxes(self):
        # The machine may have German generated; the tests' set-up has not.
        german = [] if generated("de_DE.utf8") else [GERMAN]
        no_locales = os.path.join(self.scratch, "no-locales")
        os.mkdir(no_locales)
        cases = [
            # (arguments, LANG, box, reports with the system's locales, reports without any)
            (("-l", "99999"), "en_US.UTF-8", ENGLISH_NO_FILES, [UNKNOWN], [UNKNOWN]),
            (("-l", "de"), "en_US.UTF-8", ENGLISH_NO_FILES, german, [GERMAN]),
            ((), "ja_JP.UTF-8", JAPANESE_NO_FILES, [], [JAPANESE]),
        ]
        paths = [None]
        if hidden_by(no_locales, "ja_JP.utf8"):
            paths.append(no_locales)
        else:
            print("the system's locales show behind any LOCPATH here: the runs without them are left out",
                  file=sys.stderr)
        for arguments, lang, no_files, with_locales, without_locales in cases:
            for locale_path in paths:
                reports = without_locales if locale_path else with_locales
                environment = {"LANG": lang}
                if locale_path:
                    environment["LOCPATH"] = locale_path
                with self.case(f"{' '.join(arguments)} LANG={lang} LOCPATH={locale_path}"):
                    run = self.start(*arguments, environment=environment)
                    box = run.message_box()
                    self.assertEqual(box.text.splitlines()[0], no_files)
                    self.assertEqual(len(run.showing_titles()), 1, "a box beside the program's own")
                    run.dismiss(box)

                    view = run.dialog()
                    self.assertEqual(run.showing_titles(), [view.title])
                    view.quit.click()
                    self.assert_exits_255(run)
                    self.assertEqual(report_lines(run.errors()), reports, run.output())


if __name__ == "__main__":
    e2e.main()
