"""The command line of the real program where no window is involved: the
usage, and a DRIVE that cannot be used. Both are answered before the
toolkit starts, so the runs here have no display at all: a run that got as
far as the toolkit would end with status 255 and the toolkit's complaint."""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

kivora_binary = None

# Each option as the usage lists it, with its description.
OPTIONS = [
    ("-h, --help", "Display this help and exit"),
    ("-v, --version", "Show kivora's version in a box before the dialog"),
    ("-n, --no-check", "Allow the timestamp and the description mark with QVGA"),
    ("-l, --language=<str>", "Language: 44 or zh_CN for Chinese (Simplified),"),
]
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="kivora-cli-")
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.cwd = os.path.join(self.scratch, "cwd")
        os.mkdir(self.cwd)

    def run_kivora(self, *arguments, lang="en_US.UTF-8"):
        environment = dict(os.environ, LANG=lang, GDK_BACKEND="x11")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "LC_ALL"):
            environment.pop(name, None)
        result = subprocess.run([kivora_binary, *arguments], cwd=self.cwd, env=environment,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        self.assertEqual(os.listdir(self.cwd), [], "nothing is written to the working directory")
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def test_help_prints_the_usage_on_standard_output(self):
        for arguments in (["-h"], ["--help"], ["-v", "--help", "/no/such/drive"], ["-h", "-x"]):
            with self.subTest(arguments=arguments):
                status, out, err = self.run_kivora(*arguments)
                self.assertEqual((status, err), (0, ""), out)
                lines = out.splitlines()
                self.assertEqual(lines[0], "Usage: kivora [-h] [-v] [-n] [-l <str>] [DRIVE]")
                for option, description in OPTIONS:
                    self.assertTrue(any(line.split() == [*option.split(), *description.split()] for line in lines),
                                    f"{option} {description} in\n{out}")
                self.assertTrue(any(line.startswith("DRIVE: ") for line in lines), out)

    def test_the_readme_shows_the_usage_as_printed(self):
        status, out, err = self.run_kivora("--help")
        self.assertEqual((status, err), (0, ""), out)
        with open(README, encoding="utf-8") as readme:
            blocks = readme.read().split("```")[1::2]
        shown = [block.split("\n", 1)[1] for block in blocks if "\nUsage: kivora " in block]
        self.assertEqual(shown, [out.expandtabs()], "README.md has one usage block, as kivora --help prints it")

    def test_a_drive_that_cannot_be_used_ends_the_run_before_any_window(self):
        a_file = os.path.join(self.scratch, "VER.BIN")
        with open(a_file, "wb") as file:
            file.write(bytes(32))
        cases = [
            ("missing", os.path.join(self.scratch, "unplugged"), "No such file or directory"),
            ("a file", a_file, "Not a directory"),
            ("empty", "", "No such file or directory"),
        ]
        for what, drive, reason in cases:
            with self.subTest(what):
                status, out, err = self.run_kivora("-n", drive)
                self.assertEqual((status, out), (1, ""), err)
                self.assertEqual(err, f"Cannot open the camera's drive '{drive}': {reason}\n")

    def test_a_usable_drive_is_taken_in_any_locale(self):
        # Past the drive the toolkit starts and, with no display, fails.
        os.mkdir(os.path.join(self.scratch, "Kämera 相机"))
        for lang in ("en_US.UTF-8", "C"):
            with self.subTest(lang=lang):
                status, out, err = self.run_kivora("../Kämera 相机", lang=lang)
                self.assertEqual(status, 255, err)
                self.assertNotIn("drive", err)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--kivora", required=True)
    args, rest = parser.parse_known_args()
    kivora_binary = os.path.abspath(args.kivora)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
