#!/usr/bin/env python3
"""The real window on the large forecast, measured with real clicks and key presses.

Starts Xvfb and bench's window_measure, then clicks month cells and types amounts with xdotool:
single edits far apart, a burst of ten edits about 80 ms apart, and more edits up to 100; the
program logs every Return, repaint and event-loop stretch and this script works out the figures.
With --kills N it instead kills the program (SIGKILL) at N random moments during bursts of edits
and checks that the recovery copy brings back every edit repainted more than 100 ms before.

    bench/window_measure.py BUILD/bench/window_measure [--size 1|2] [--kills 20] [--fold N]

--fold N folds the recovery journal into a new full copy in the background after every N
records (with no interval), so that kills also come while folds are made and put in place.
"""
import argparse
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


FOLD = 0


def now_us():
    return int(time.monotonic() * 1e6)


class Session:
    def __init__(self, binary, size, display, folder):
        self.binary, self.size, self.display, self.folder = binary, size, display, folder
        self.log = os.path.join(folder, "events.log")
        self.env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb",
                        XDG_RUNTIME_DIR=os.path.join(folder, "runtime"))
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)

    def start(self):
        shutil.rmtree(os.path.join(self.folder, "recovery"), ignore_errors=True)
        if os.path.exists(self.log):
            os.remove(self.log)
        extra = [f"--fold={FOLD}"] if FOLD else []
        self.proc = subprocess.Popen([self.binary, f"--size={self.size}", f"--folder={self.folder}", *extra,
                                      f"--log={self.log}"], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.folder, "stderr.txt"), "w"))
        deadline = time.time() + 120
        while time.time() < deadline:
            if any(e[1] == "READY" for e in self.events()):
                break
            if self.proc.poll() is not None:
                raise RuntimeError("window_measure ended early")
            time.sleep(0.1)
        else:
            raise RuntimeError("window_measure never got ready")
        self.cells = [(int(e[2][0]), int(e[2][1]), [int(v) for v in e[2][2:]])
                      for e in self.events() if e[1] == "CELL"]
        if len(self.cells) < 12:
            raise RuntimeError(f"only {len(self.cells)} cells found")
        wid = self.xdo("search", "--sync", "--onlyvisible", "--name", "Large").split()[0]
        # No window manager: the window takes the keyboard focus itself.
        self.xdo("windowfocus", "--sync", wid)

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def edit_args(self, cell, value, pause):
        x, y, _ = cell
        # "key" with each digit: "type" would take every later word as text.
        args = ["mousemove", str(x), str(y), "click", "1", "key", "--delay", "1", *str(value),
                "Return"]
        if pause > 0:
            args += ["sleep", f"{pause:.3f}"]
        return args

    def events(self):
        if not os.path.exists(self.log):
            return []
        out = []
        with open(self.log) as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 2 and line.endswith("\n"):
                    out.append((int(parts[0]), parts[1], parts[2:]))
        return out

    def stop(self):
        if self.proc.poll() is None:
            self.xdo("key", "F12")
            try:
                self.proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def repaint_after(events, t):
    for e in events:
        if e[1] == "PAINT" and e[0] >= t:
            return e[0]
    return None


def busy_stretches(events):
    return [(int(e[2][0]), e[0]) for e in events if e[1] == "BUSY"]


def measure(args, session):
    session.start()
    cells = session.cells
    edits = 0
    marks = {}
    # 1. Single edits, 700 ms apart.
    marks["single"] = now_us()
    for i in range(20):
        session.xdo(*session.edit_args(cells[i % len(cells)], 1000 + edits, 0))
        edits += 1
        time.sleep(0.7)
    marks["single_end"] = now_us()
    # 2. A burst of ten edits about 80 ms apart (one xdotool run).
    time.sleep(1.0)
    burst = []
    for i in range(10):
        burst += session.edit_args(cells[i % len(cells)], 2000 + edits, args.pause)
        edits += 1
    marks["burst"] = now_us()
    session.xdo(*burst)
    time.sleep(1.0)
    marks["burst_end"] = now_us()
    # 3. More edits up to 100, 150 ms apart.
    while edits < 100:
        chunk = []
        for i in range(min(10, 100 - edits)):
            chunk += session.edit_args(cells[edits % len(cells)], 3000 + edits, 0.15)
            edits += 1
        session.xdo(*chunk)
    time.sleep(1.5)
    session.xdo("key", "F11")
    time.sleep(0.5)
    session.stop()
    ev = session.events()

    returns = [e[0] for e in ev if e[1] == "RETURN"]
    busy = busy_stretches(ev)
    kinds = {}
    for e in ev:
        kinds[e[1]] = kinds.get(e[1], 0) + 1
    print("events:", kinds, file=sys.stderr)

    def window(a, b):
        return [t for t in returns if a <= t < b]

    single = window(marks["single"], marks["single_end"])
    latencies = [(repaint_after(ev, t) - t) / 1000 for t in single if repaint_after(ev, t)]
    stalls = []
    for t in single:
        inside = [(s, e) for s, e in busy if e >= t and s < t + 600_000]
        stalls.append(max([(e - max(s, t)) / 1000 for s, e in inside] or [0]))
    b = window(marks["burst"], marks["burst_end"])
    b_start, b_end = b[0], repaint_after(ev, b[-1]) or b[-1]
    span = b_end - b_start
    frozen = sum(max(0, min(e, b_end) - max(s, b_start)) for s, e in busy
                 if e - s > 16_000 and e > b_start and s < b_end)
    gaps = [(y - x) / 1000 for x, y in zip(b, b[1:])]
    mems = [e for e in ev if e[1] == "MEM"]
    undo = [e for e in ev if e[1] == "UNDO"]
    written = [e for e in ev if e[1] == "WRITTEN"]
    opened = [e for e in ev if e[1] == "OPEN"]
    total_edits = len(returns)
    print(f"size x{args.size}, {total_edits} edits seen")
    open_start = int(opened[0][2][0])
    print(f"open to first paint: {(repaint_after(ev, open_start) - open_start) / 1000:.0f} ms")
    print(f"Return to repainted sheet: median {statistics.median(latencies):.1f} ms, "
          f"max {max(latencies):.1f} ms ({len(latencies)} single edits)")
    print(f"longest event-loop stall after an edit: median {statistics.median(stalls):.1f} ms, "
          f"max {max(stalls):.1f} ms")
    print(f"burst of {len(b)} edits ({statistics.mean(gaps):.0f} ms apart): "
          f"frozen {100 * frozen / span:.1f} % of {span / 1000:.0f} ms")
    print(f"undoable after {total_edits} edits: {undo[-1][2][0]}")
    print(f"memory after open {int(mems[0][2][0]) / 1024:.0f} MiB (peak {int(mems[0][2][1]) / 1024:.0f}),"
          f" after the edits {int(mems[-1][2][0]) / 1024:.0f} MiB (peak {int(mems[-1][2][1]) / 1024:.0f})")
    writer = [e for e in ev if e[1] == "WRITER"]
    if writer:
        print(f"recovery writer: {writer[-1][2][0]} full copies, {writer[-1][2][1]} journal flushes")
    wrote = int(written[-1][2][0]) - int(written[0][2][0])
    print(f"bytes written to disk per edit: {wrote / max(1, total_edits) / 1e3:.1f} kB "
          f"({wrote / 1e6:.1f} MB for {total_edits} edits)")


def kills(args, session):
    failures = 0
    for round_ in range(args.kills):
        session.start()
        cells = session.cells
        n = min(len(cells), 30)
        values = [5000 + round_ * 100 + i for i in range(n)]
        chain = []
        for i in range(n):
            chain += session.edit_args(cells[i], values[i], 0.04)
        driver = subprocess.Popen(["xdotool", *chain], env=session.env)
        time.sleep(random.uniform(0.3, 2.5))
        killed_at = now_us()
        os.kill(session.proc.pid, signal.SIGKILL)
        session.proc.wait()
        driver.kill()
        driver.wait()
        ev = session.events()
        returns = [e[0] for e in ev if e[1] == "RETURN"]
        lines = []
        for i, t in enumerate(returns[:n]):
            painted = repaint_after(ev, t)
            if painted is not None and painted < killed_at - 100_000:
                v, s, c, y, ty, it, col = cells[i][2]
                lines.append(f"{v} {s} {c} {y} {ty} {it} {col} {values[i] * 100}\n")
        copy = os.path.join(session.folder, "recovery", "Large.cfa-ar")
        if not lines:
            print(f"kill {round_ + 1}: no edit repainted 100 ms before the kill")
            continue
        check = subprocess.run([session.binary, f"--check={copy}"], input="".join(lines),
                               capture_output=True, text=True)
        last = check.stdout.strip().splitlines()[-1] if check.stdout.strip() else check.stderr
        ok = check.returncode == 0
        failures += 0 if ok else 1
        print(f"kill {round_ + 1} after {len(returns)} Returns: {len(lines)} edits due, {last}"
              f" {'ok' if ok else 'LOST'}")
    print(f"{args.kills} kills, {failures} lost an edit")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--size", type=int, default=1)
    parser.add_argument("--kills", type=int, default=0)
    parser.add_argument("--pause", type=float, default=0.0,
                        help="seconds between the edits of a burst besides xdotool's own time")
    parser.add_argument("--display", type=int, default=97)
    parser.add_argument("--fold", type=int, default=0,
                        help="fold the recovery journal into a new copy after this many records")
    args = parser.parse_args()
    global FOLD
    FOLD = args.fold
    folder = tempfile.mkdtemp(prefix="quorvel-window-")
    xvfb = subprocess.Popen(["Xvfb", f":{args.display}", "-screen", "0", "1600x1000x24",
                             "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{args.display}"):
                break
            time.sleep(0.1)
        session = Session(os.path.abspath(args.binary), args.size, args.display, folder)
        if args.kills:
            return 1 if kills(args, session) else 0
        measure(args, session)
        return 0
    finally:
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
        if not os.environ.get("QUORVEL_MEASURE_KEEP"):
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
