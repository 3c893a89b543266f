"""The camera's files in a test's drive folder, for the tests of the real
program (tests/cli, tests/e2e)."""

import contextlib
import fcntl
import os


class DriveFiles:
    """Puts and reads files in `self.drive`, the test's drive folder."""

    def put(self, name, content):
        with open(os.path.join(self.drive, name), "wb") as file:
            file.write(content)

    def read(self, name):
        with open(os.path.join(self.drive, name), "rb") as file:
            return file.read()


@contextlib.contextmanager
def drive_turn(drive):
    """Holds the turn of the writers of `drive` as kivora takes it on Linux:
    an exclusive flock on the drive's folder."""
    folder = os.open(drive, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(folder, fcntl.LOCK_EX)
        yield
    finally:
        os.close(folder)
