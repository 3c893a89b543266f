"""Prints the table of scripts/bench.sh or scripts/bench-windows.sh from
their raw figures.

usage: report.py RUNS_TXT INPROCESS_JSON [STARTS_TXT [INSTRUCTIONS_TXT]]
       report.py --windows RUNS_TXT KIVORA_ZIP REFERENCE_ZIP

RUNS_TXT holds one line per start of a program: its name (kivora, bare for
the empty dialog, controls for the dialog with kivora's 21 controls), then the
start-up in ms, the peak resident memory in KiB and the
idle CPU in percent, as startup-probe prints them. INPROCESS_JSON is the
Google Benchmark output of inprocess-bench, run with repetitions.
STARTS_TXT has lines of the same form from starts ended at the map; when
given, the start-up figures are its medians. INSTRUCTIONS_TXT holds a line
per program: its name and the instructions of one start up to the map, as
callgrind counts them.
KIVORA_ZIP is the Windows zip, with kivora.exe and kivora.com;
REFERENCE_ZIP holds bare-dialog.exe, packed the same way.
"""

import json
import statistics
import sys
import zipfile

MIB = 1024 * 1024


def read_runs(runs_path):
    figures = {}
    with open(runs_path) as runs:
        for line in runs:
            name, startup, rss, cpu = line.split()
            figures.setdefault(name, []).append((float(startup), float(rss) / 1024, float(cpu)))
    return figures


def median(figures, name, column):
    return statistics.median(run[column] for run in figures[name])


def goal_rows(figures, goals):
    # The goals are against the dialog with the same controls: what kivora
    # costs beyond it is its own. A goal may come with figures of its own.
    rows = []
    for label, column, unit, goal, *own in goals:
        taken = own[0] if own else figures
        kivora, bare, controls = (median(taken, n, column) for n in ("kivora", "bare", "controls"))
        ratio = kivora / controls
        rows.append((f"{label} ({unit})", f"{kivora:.1f}", f"{controls:.1f}", f"{ratio:.3f}",
                     f"{bare:.1f}", f"≤ {goal:.2f}x", "met" if ratio <= goal else "missed"))
    return rows


def print_table(header, rows, runs):
    print(f"Medians of {runs} runs.\n")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        print("| " + " | ".join(row) + " |")


def turn_ratio_row(starts_path, programs):
    # Each turn starts every program once, a fraction of a second apart: a
    # ratio taken within a turn leaves out how the machine's pace moves
    # over the series.
    with open(starts_path) as starts:
        lines = [line.split() for line in starts]
    ratios = []
    for turn in range(0, len(lines) - programs + 1, programs):
        startup = {name: float(figure) for name, figure, *_ in lines[turn:turn + programs]}
        ratios.append(startup["kivora"] / startup["controls"])
    return ("start-up, the median of the ratios within each turn", "", "", f"{statistics.median(ratios):.3f}", "",
            "", "")


def instruction_row(instructions_path):
    with open(instructions_path) as counted:
        counts = dict((name, int(count) / 1e6) for name, count in (line.split() for line in counted))
    return ("instructions of a start up to the dialog mapped (millions, callgrind)", f"{counts['kivora']:.1f}",
            f"{counts['controls']:.1f}", f"{counts['kivora'] / counts['controls']:.3f}", f"{counts['bare']:.1f}", "",
            "")


def linux(runs_path, inprocess_path, starts_path=None, instructions_path=None):
    figures = read_runs(runs_path)
    starts = read_runs(starts_path) if starts_path else figures
    with open(inprocess_path) as inprocess:
        benchmarks = json.load(inprocess)["benchmarks"]
    medians = {b["run_name"]: b for b in benchmarks if b.get("aggregate_name") == "median"}

    def micros(name):
        b = medians[name]
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
        return b["real_time"] * scale, b["cpu_time"] * scale

    rows = goal_rows(figures, ((f"start-up to the dialog mapped, {len(starts['kivora'])} starts", 0, "ms", 1.05,
                                starts),
                               ("peak resident memory", 1, "MiB", 1.03)))
    if starts_path:
        rows.insert(1, turn_ratio_row(starts_path, len(starts)))
    if instructions_path:
        rows.insert(2 if starts_path else 1, instruction_row(instructions_path))
    kivora_cpu = median(figures, "kivora", 2)
    rows.append(("CPU while open for 10 s (%)", f"{kivora_cpu:.2f}", f"{median(figures, 'controls', 2):.2f}", "",
                 f"{median(figures, 'bare', 2):.2f}", "< 0.5 %", "met" if kivora_cpu < 0.5 else "missed"))
    for name, label in (("Keystroke/everyday_text", "keystroke at 30 characters, everyday text"),
                        ("Keystroke/widest_text", "keystroke at 30 characters, 30 × W")):
        real, cpu = micros(name)
        rows.append((f"{label} (µs, CPU µs)", f"{real:.0f} ({cpu:.0f})", "", "", "", "< 1000 µs",
                     "met" if real < 1000 else "missed"))
    for name, label in (("EncodeMarkFile", "WM.BIN encoding, per file"),
                        ("DecodeMarkFile", "WM.BIN decoding, per file")):
        real, _ = micros(name)
        rows.append((f"{label} (µs)", f"{real:.1f}", "", "", "", "", ""))

    header = ("figure", "kivora", "same 21 controls", "kivora / same controls", "empty dialog", "goal", "")
    print_table(header, rows, len(figures["kivora"]))


def windows(runs_path, kivora_zip, reference_zip):
    figures = read_runs(runs_path)
    rows = goal_rows(figures, (("start-up to the dialog mapped", 0, "ms", 1.05),
                               ("peak working set", 1, "MiB", 1.05)))
    rows.insert(1, turn_ratio_row(runs_path, len(figures)))
    with zipfile.ZipFile(reference_zip) as packed:
        reference = packed.getinfo("bare-dialog.exe")
    with zipfile.ZipFile(kivora_zip) as packed:
        for name in ("kivora.exe", "kivora.com"):
            program = packed.getinfo(name)
            for label, size in (("", lambda info: info.file_size),
                                (", packed in the zip", lambda info: info.compress_size)):
                mine, theirs = size(program) / MIB, size(reference) / MIB
                # Both bare dialogs are one program.
                rows.append((f"size of {name}{label} (MiB)", f"{mine:.2f}", f"{theirs:.2f}",
                             f"{mine / theirs:.3f}", f"{theirs:.2f}", "", ""))

    header = ("figure", "kivora.exe", "same 21 controls", "kivora / same controls", "empty dialog", "goal", "")
    print_table(header, rows, len(figures["kivora"]))


if __name__ == "__main__":
    if sys.argv[1] == "--windows":
        windows(*sys.argv[2:])
    else:
        linux(*sys.argv[1:])
