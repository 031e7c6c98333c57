#!/usr/bin/env bash
# Builds QEL and its benchmarks (Release) and runs every benchmark, then prints one table of the
# figures, each a ratio against a baseline measured in the same run, with the aim for it. Two kinds
# of figure are absolute by nature and say so in their unit: the longest time the event loop went
# without running (ms, measured by a main-thread timer in the same process), and the peak memory
# added per line of a 1,000,000-line list (bytes, against the same program with an empty list).
# The build goes to ./build-release (or $QEL_BENCH_BUILD_DIR); each benchmark's full output is kept
# in its folder under bench-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QEL_BENCH_BUILD_DIR:-build-release}"
BENCHMARKS=(bench_launch bench_settingsload bench_browser bench_collection bench_archive bench_startup bench_stall)

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$BUILD_DIR" -j2 --target QEL bareqtwindow "${BENCHMARKS[@]}" >&2

export QT_QPA_PLATFORM=offscreen
OUT="$BUILD_DIR/bench-output"
mkdir -p "$OUT"
for name in "${BENCHMARKS[@]}"; do
  binary="$(find "$BUILD_DIR/bench" -type f -name "$name" -perm -u+x | head -n 1)"
  echo "running $name ..." >&2
  if [ "$name" = bench_archive ]; then
    "$binary" --benchmark_format=json >"$OUT/$name.json" 2>"$OUT/$name.err"
  else
    "$binary" >"$OUT/$name.txt" 2>"$OUT/$name.err"
  fi
done

python3 - "$OUT" <<'PY'
import json, re, sys, pathlib

out = pathlib.Path(sys.argv[1])

def text(name):
    return (out / f"{name}.txt").read_text()

def ratio(name, pattern):
    m = re.search(pattern + r"\s*[=:]\s*([0-9.]+)", text(name))
    return float(m.group(1)) if m else None

archive = json.loads((out / "bench_archive.json").read_text())["benchmarks"]
def worst(prefix, counter):
    values = [b[counter] for b in archive if b["name"].startswith(prefix) and counter in b]
    return max(values) if values else None

rows = [
    ("Launch overhead: Launcher::runGame / posix_spawn + wait of the same child",
     ratio("bench_launch", r"BM_LauncherRunGame / BM_PosixSpawnAndWait"), 1.5),
    ("Launch overhead: Launcher::runGame / QProcess start + wait of the same child",
     ratio("bench_launch", r"BM_LauncherRunGame / BM_QProcessAndWait"), 1.2),
    ("Launch overhead, DOS program: QEL's launch / DOSBox started by hand, same mounts and command (in turns)",
     ratio("bench_launch", r"DOS launch / DOSBox by hand, in turns"), 1.1),
    ("Launch overhead, Windows program: QEL's launch / wine started by hand, same arguments (in turns)",
     ratio("bench_launch", r"Windows launch / wine by hand, in turns"), 1.1),
    ("Settings load, large world / reading the same files (taken in turns)",
     ratio("bench_settingsload", r"settings load / reading the same files, in turns"), 2.0),
    ("Exit save time / one synced write of the same bytes (taken in turns)",
     ratio("bench_settingsload", r"exit save / one synced write of the same bytes, in turns"), 1.5),
    ("Listing 50,000 files (shown, painted) / bare directory read (taken in turns)",
     ratio("bench_browser", r"listing / bare directory read, in turns"), 1.4),
    ("Collection update (the Update click), 10,000 lines / synced write + rename + folder sync (in turns)",
     ratio("bench_collection", r"update / synced write \+ rename \+ folder sync, in turns"), 2.0),
    ("ZIP pack time / Info-ZIP zip (worst of 4 and 8 MB)", worst("packing", "time_ratio"), 1.2),
    ("ZIP pack size / Info-ZIP zip (worst of 4 and 8 MB)", worst("packing", "size_ratio"), 1.01),
    ("ZIP unpack time / Info-ZIP unzip (worst of 4 and 8 MB)", worst("unpacking", "time_ratio"), 1.2),
    ("Start-up to a usable window / bare Qt window with one line of text",
     ratio("bench_startup", r"start-up / bare window with text, in turns"), 2.5),
    ("Start-up to a usable window on the 50,000-file folder / bare Qt window with one line of text",
     ratio("bench_startup", r"start-up on the 50,000-file folder / bare window with text, in turns"), 3.0),
    ("Start-up as whole processes (start, first paint, normal exit) / bare Qt window with text",
     ratio("bench_startup", r"whole run / bare whole run with text, in turns"), 2.5),
    ("Peak memory (VmHWM), idle QEL on the 50,000-file folder / bare Qt window",
     ratio("bench_startup", r"peak memory QEL with the 50,000-file folder / bare Qt window"), 1.5),
    ("Peak memory (VmHWM), idle QEL on the 50,000-file folder / bare Qt window with one line of text",
     ratio("bench_startup", r"peak memory QEL with the 50,000-file folder / bare Qt window with text"), 1.5),
]

rows = [(figure, value, aim, "x") for figure, value, aim in rows]

def count(name, what):
    m = re.search(re.escape(what) + r": ([0-9]+)", text(name))
    return float(m.group(1)) if m else None

rows.insert(4, ("Exit save of a changed world: synced writes",
                count("bench_settingsload", "synced writes, exit save of a changed world"), 1.0, "writes"))
rows.insert(5, ("Favourite Add: synced writes", count("bench_settingsload", "synced writes, favourite Add"), 1.0,
                "writes"))

def stall(operation):
    m = re.search(r"longest event-loop stall, " + re.escape(operation) + r": ([0-9.]+) ms", text("bench_stall"))
    return float(m.group(1)) if m else None

for figure, operation in [
        ("opening a 50,000-file folder", "opening a 50,000-file folder"),
        ("loading a large world (100,000-line GAMES.LST and codes.txt)",
         "loading a world with 100,000-line GAMES.LST and codes.txt"),
        ("unpacking 100,000 small members", "unpacking 100,000 small members"),
        ("packing a 64 MB ROM", "packing a 64 MB ROM"),
        ("unpacking a 64 MB ROM", "unpacking a 64 MB ROM")]:
    rows.append((f"Longest event-loop stall (main-thread timer), {figure}", stall(operation), 100.0, "ms"))

for name in ["GAMES.LST", "codes.txt"]:
    m = re.search(r"memory per line, " + re.escape(name) + r": ([0-9.]+) bytes for a ([0-9.]+)-byte line",
                  text("bench_stall"))
    value, aim = (float(m.group(1)), 3 * float(m.group(2)) + 64) if m else (None, 0.0)
    rows.append((f"Memory per line of a 1,000,000-line {name} (peak, over an empty list; aim 3x line + 64)",
                 value, aim, "B"))

def amount(value, unit):
    return f"{value:.2f}x" if unit == "x" else f"{value:.0f} {unit}"

width = max(len(r[0]) for r in rows)
print(f"| {'Figure'.ljust(width)} | Value    | Aim         | Met |")
print(f"|{'-' * (width + 2)}|----------|-------------|-----|")
for figure, value, aim, unit in rows:
    shown = amount(value, unit) if value is not None else "n/a"
    met = "-" if value is None else ("yes" if value <= aim else "NO")
    print(f"| {figure.ljust(width)} | {shown:>8} | <= {amount(aim, unit):>8} | {met:<3} |")
print()
print("Each ratio is QEL's figure over a baseline measured in the same run; below 1 is better.")
print("Stalls are in milliseconds and memory per line in bytes, both measured in the same run.")
PY
