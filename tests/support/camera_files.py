"""The camera's files in a test's drive folder, for the tests of the real
program (tests/cli, tests/e2e)."""

import os


class DriveFiles:
    """Puts and reads files in `self.drive`, the test's drive folder."""

    def put(self, name, content):
        with open(os.path.join(self.drive, name), "wb") as file:
            file.write(content)

    def read(self, name):
        with open(os.path.join(self.drive, name), "rb") as file:
            return file.read()
