#!/usr/bin/env bash
# Captures the settings dialog in English, Chinese and Japanese, with a
# mark typed in, under a virtual display (no window manager,
# so no title bar): docs/screenshots/kivora-en.png, -zh.png and -ja.png,
# in English with the desktop's font at 14 points, kivora-en-14pt.png, with
# a mark too long for the preview, kivora-en-long-mark.png, and with QVGA's
# lock on the timestamp and the mark, kivora-en-qvga.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVORA_BUILD_DIR:-$root/build}
out=$root/docs/screenshots

"$root/scripts/install-deps.sh" test
# ImageMagick only serves this script.
"$root/scripts/install-packages.sh" imagemagick
"$root/scripts/build.sh"
mkdir -p "$out"

xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- \
    /usr/bin/python3 - "$root/tests/e2e" "$build/kivora" "$out" "$root/tests/gui/large-font" <<'PYTHON'
import os
import subprocess
import sys
import tempfile

helpers, binary, out, large_font = sys.argv[1:5]
sys.path.insert(0, helpers)
import kivora_e2e as e2e

e2e.kivora_binary = binary
screen = e2e.XScreen()
# (name, arguments, environment, resolution, mark)
languages = [("en", (), {}, 0, "Garden 1"), ("zh", ("-l", "44"), {}, 0, "Garden 1"),
             ("ja", ("-l", "110"), {}, 0, "Garden 1"), ("en-14pt", (), {"XDG_CONFIG_HOME": large_font}, 0, "Garden 1"),
             ("en-long-mark", (), {}, 0, "Garden party at the lake, May"), ("en-qvga", (), {}, 1, None)]
with tempfile.TemporaryDirectory(prefix="kivora-screenshots-") as scratch:
    for name, arguments, environment, resolution, mark in languages:
        drive = os.path.join(scratch, name)
        os.mkdir(drive)
        with open(os.path.join(drive, "VER.BIN"), "wb") as record:
            record.write(e2e.version_record(resolution, 1, 1, 0x03, 1, b"FW 1.0"))
        run = e2e.Kivora(drive, arguments, screen, os.path.join(scratch, name + ".log"), environment)
        try:
            view = run.dialog()
            if mark:
                run.type_into(view.mark_text, mark)
                e2e.eventually(lambda: run.dialog().mark_text.text == mark or None, "the mark text")
                e2e.eventually(lambda: any(max(pixel) for row in run.preview_pixels(view) for pixel in row) or None,
                               "the preview")
            # The clock shows the time from its first tick, half a second in.
            e2e.eventually(lambda: run.dialog().date_time.text or None, "the clock")
            e2e.click_at(1500, 1100)  # the pointer off the dialog: no hover highlight
            dialog, = [window for window in screen.windows(run.process.pid) if window.title == view.title]
            x, y, width, height = dialog.geometry
            target = os.path.join(out, f"kivora-{name}.png")
            subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                            target], check=True)
            print("wrote", target)
            run.dialog().quit.click()
            run.exit_status()
        finally:
            run.stop()
PYTHON
