#!/usr/bin/env python3
"""CPU and memory of the game in a real window, optionally side by side with other programs.

    xvfb-run -a -s '-screen 0 1280x720x24' bench/window.py [--build build] [--runs 7]
        [--renderer auto|software|accelerated] [--peer NAME=COMMAND ...]

Every case starts a fresh process in a 1024x768 window, lets it settle, then reads its processor
time (all threads, from /proc/PID/stat) over the sampling window, and its peak resident memory
(VmHWM, in MiB), resident memory (VmRSS, in MiB) and anonymous resident memory (RssAnon, in MiB)
15 s after launch, and from the
run's report the time from launch to its first drawn frame (`startup.firstFrameSeconds`). The cases
run interleaved, `--runs` times each; medians are printed.

    menu      the mode menu, the airship moving
    map       the island map, its sea rippling and the fish leaping
    title     the title screen
    dialog    the island map under the back key's dialog, after its tween has ended (nothing moves;
              the mode menu's back key goes straight to the title, so the map is where it opens)
    leveldialog  a box level ("boxlevel_1") under the back key's dialog, after its tween has ended
    garage    the garage ("carport"), every machine already presented: nothing moves
    garagedrag  the garage while a finger drags its first row to and fro
    freebattle  a free battle ("pkscenefreedom_3", machine 12 against three enemies, the parts
              collector complete so its bar blinks), the child answering nothing: the enemy fires
    road      splash → logo → title → mode menu, memory at the menu
    direct    the mode menu opened directly, memory at the same moment as `road`

With --watch NAME (e.g. --watch pulseaudio --watch Xvfb) the CPU share of every process of that
command name over the same sampling window is shown apart, in its own column: the sound server's
and the X server's part of what a case costs.

A peer is any other program measured the same way (its menu is whatever it shows on launch), e.g.
    --peer 'tuxmath=/usr/games/tuxmath --windowed' --peer 'gcompris=/usr/games/gcompris-qt'
"""
import argparse
import json
import os
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def memory_mb(pid):
    """Peak resident (VmHWM), resident (VmRSS) and anonymous resident (RssAnon) memory."""
    out = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key = line.split(":")[0]
            if key in ("VmHWM", "VmRSS", "RssAnon"):
                out[key] = int(line.split()[1]) / 1024
    return out


def pids_named(name):
    out = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/comm") as f:
                    if f.read().strip() == name:
                        out.append(int(entry))
            except OSError:
                pass
    return out


def cpu_of(pids):
    total = 0.0
    for pid in pids:
        try:
            total += cpu_seconds(pid)
        except OSError:
            pass  # it ended meanwhile
    return total


def stop(p):
    """Ends a program that is still running: asked first, then made to."""
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def await_report(p, report, seconds):
    """A run that writes a report writes it when it ends by itself: it is given the time to."""
    if report:
        try:
            p.wait(seconds)
        except subprocess.TimeoutExpired:
            pass


def report_figures(report):
    """From a run's report: the first drawn frame (`first`, s) and the p99 frame interval (`p99`,
    ms); nothing for a run that did not finish its report (or a peer)."""
    out = {}
    try:
        with open(report) as f:
            rep = json.load(f)
        out["first"] = rep["startup"][0]["firstFrameSeconds"]
        frames = rep.get("frames") or [{}]
        frames = frames[0] if isinstance(frames, list) else frames
        if "p99Ms" in frames:
            out["p99"] = frames["p99Ms"]
    except (OSError, ValueError, KeyError, IndexError):
        pass
    return out


def measure(argv, settle, sample, memory_at, env=None, report=None, watch=()):
    """CPU share over [settle, settle + sample] and peak memory at `memory_at` s after launch;
    with `report`, the first drawn frame from the report the run writes there at exit."""
    t0 = time.monotonic()
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    out = {}
    try:
        def until(t):
            while time.monotonic() - t0 < t:
                if p.poll() is not None:
                    raise RuntimeError(f"{argv[0]} ended early (status {p.returncode})")
                time.sleep(0.02)
        events = sorted([(settle, "start"), (settle + sample, "stop"), (memory_at, "memory")])
        for t, what in events:
            until(t)
            now = time.monotonic()
            if what == "start":
                c0, w0 = cpu_seconds(p.pid), now
                watched = {name: pids_named(name) for name in watch}
                w_c0 = {name: cpu_of(pids) for name, pids in watched.items()}
            elif what == "stop":
                out["cpu"] = 100 * (cpu_seconds(p.pid) - c0) / (now - w0)
                for name, pids in watched.items():
                    out["watch:" + name] = 100 * (cpu_of(pids) - w_c0[name]) / (now - w0)
            else:
                m = memory_mb(p.pid)
                out["peak"], out["rss"], out["anon"] = m["VmHWM"], m["VmRSS"], m["RssAnon"]
        await_report(p, report, 8)
    finally:
        stop(p)
    if report:
        out.update(report_figures(report))
    return out


def player_data(folder):
    """A player who has finished the teaching scene, so the title leads to the menu."""
    os.makedirs(folder, exist_ok=True)
    db = sqlite3.connect(os.path.join(folder, "settings.db"))
    db.execute("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")
    db.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?)", [("FirstRun", "false"), ("EnterGameNum", 1)])
    db.commit()
    db.close()


def garage_data(folder):
    """A player whose garage has shown every machine it has (1–15), so nothing is left to unlock."""
    player_data(folder)
    db = sqlite3.connect(os.path.join(folder, "settings.db"))
    db.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?)", [(f"MachineLock{k}", 2) for k in range(1, 16)])
    db.commit()
    db.close()


def freebattle_data(folder):
    """A player with machine 12 chosen for free battles and machine 16's parts complete."""
    player_data(folder)
    db = sqlite3.connect(os.path.join(folder, "settings.db"))
    db.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?)",
                   [("FreedomPlayerMachineName", "machinecar_12"), ("MachinePartNumber16", 10)])
    db.commit()
    db.close()


def drag_script(start, end):
    """A finger on the garage's first row, moving 6 px a frame to and fro between two points."""
    lines = [f"at {start:.3f} down 1 128 151"]
    x, dx, t = 128, 6, start
    while t < end:
        t += 1 / 60
        x += dx
        if x < 60 or x > 700:
            dx = -dx
        lines.append(f"at {t:.3f} move 1 {x} 151")
    lines.append(f"at {end + 0.1:.3f} up 1 {x} 151")
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--renderer", default="auto")
    ap.add_argument("--settle", type=float, default=5)
    ap.add_argument("--sample", type=float, default=10)
    ap.add_argument("--peer", action="append", default=[], help="NAME=COMMAND")
    ap.add_argument("--cases", default="menu,title,dialog,leveldialog,road,direct")
    ap.add_argument("--watch", action="append", default=[], help="a command name whose CPU share is shown apart")
    args = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("no display: run it under xvfb-run -a -s '-screen 0 1280x720x24'")

    tmp = tempfile.mkdtemp(prefix="ti-window-")
    game = os.path.join(args.build, "twentyisles")
    end = max(args.settle + args.sample, 15) + 1
    road_menu_at = 19.0  # the start road reaches the menu at about 13.5 s
    road_end = road_menu_at + 1

    def ours(name, extra, script=None, run_for=end, data=None):
        data = data or os.path.join(tmp, name)
        argv = [game, "--size", "1024x768", "--run-for", str(run_for), "--data-dir", data,
                "--report", os.path.join(tmp, name + ".json")]
        if args.renderer:  # '' for builds that know no --renderer
            argv += ["--renderer", args.renderer]
        if script:
            path = os.path.join(tmp, name + ".txt")
            with open(path, "w") as f:
                f.write(script)
            argv += ["--script", path]
        return argv + extra

    cases = {
        "menu": (ours("menu", ["--scene", "selectgame"]), args.settle, args.sample, 15),
        "title": (ours("title", ["--scene", "title"]), args.settle, args.sample, 15),
        "map": (ours("map", ["--scene", "selectlevel"]), args.settle, args.sample, 15),
        "dialog": (ours("dialog", ["--scene", "selectlevel"], "at 2 key escape\n"), args.settle, args.sample, 15),
        "leveldialog": (ours("leveldialog", ["--scene", "boxlevel_1"], "at 3 key escape\n"), args.settle, args.sample, 15),
        "garage": (ours("garage", ["--scene", "carport"], None, end, os.path.join(tmp, "garage-data")),
                   args.settle, args.sample, 15),
        "garagedrag": (ours("garagedrag", ["--scene", "carport"], drag_script(args.settle - 0.5, args.settle + args.sample),
                            end, os.path.join(tmp, "garagedrag-data")), args.settle, args.sample, 15),
        "freebattle": (ours("freebattle", ["--scene", "pkscenefreedom_3"], None, end, os.path.join(tmp, "freebattle-data")),
                       args.settle, args.sample, 15),
        "road": (ours("road", [], "at 12.5 tap 512 374\n", road_end, os.path.join(tmp, "road-data")), 14, 4, road_menu_at),
        "direct": (ours("direct", ["--scene", "selectgame"], None, road_end), 14, 4, road_menu_at),
    }
    wanted = [c for c in args.cases.split(",") if c]
    for peer in args.peer:
        name, _, command = peer.partition("=")
        cases[name] = (command.split(), args.settle, args.sample, 15)
        wanted.append(name)

    results = {name: [] for name in wanted}
    for run in range(args.runs):
        for name in wanted:
            if name == "road":
                player_data(os.path.join(tmp, "road-data"))
            if name in ("garage", "garagedrag"):
                garage_data(os.path.join(tmp, name + "-data"))
            if name == "freebattle":
                freebattle_data(os.path.join(tmp, name + "-data"))
            argv, settle, sample, memory_at = cases[name]
            report = argv[argv.index("--report") + 1] if "--report" in argv else None
            if report and os.path.exists(report):
                os.remove(report)
            try:
                results[name].append(measure(argv, settle, sample, memory_at, report=report, watch=args.watch))
            except RuntimeError as e:
                print(f"{name}: {e}", file=sys.stderr)
        print(f"run {run + 1} of {args.runs} done", file=sys.stderr)

    print(f"{'case':10} {'CPU % of a core':>16} {'peak MiB':>9} {'rss MiB':>9} {'anon MiB':>9} {'first s':>8} {'p99 ms':>8}   (medians of {args.runs} runs; CPU from "
          f"{args.settle:g} s for {args.sample:g} s, memory at 15 s; road/direct: CPU 14-18 s, memory at 19 s)")
    summary = {}
    for name in wanted:
        rs = results[name]
        if not rs:
            print(f"{name:10} {'failed':>16}")
            continue
        cpu = statistics.median(r["cpu"] for r in rs)
        peak = statistics.median(r["peak"] for r in rs)
        rss = statistics.median(r["rss"] for r in rs)
        anon = statistics.median(r["anon"] for r in rs)
        lo, hi = min(r["cpu"] for r in rs), max(r["cpu"] for r in rs)
        firsts = [r["first"] for r in rs if "first" in r]
        p99s = [r["p99"] for r in rs if "p99" in r]
        p99 = statistics.median(p99s) if p99s else None
        first = statistics.median(firsts) if firsts else None
        shown = f"{first:8.3f}" if first is not None else f"{'-':>8}"
        watched = {w: statistics.median(r["watch:" + w] for r in rs) for w in args.watch}
        extra = "".join(f"  {w} {v:.2f} %" for w, v in watched.items())
        p99_shown = f"{p99:8.1f}" if p99 is not None else f"{'-':>8}"
        print(f"{name:10} {cpu:16.2f} {peak:9.1f} {rss:9.1f} {anon:9.1f} {shown} {p99_shown}   (CPU {lo:.2f}-{hi:.2f}){extra}")
        summary[name] = {"cpu": cpu, "peak": peak, "rss": rss, "anon": anon, "first": first, "p99Ms": p99, **watched}
    print(json.dumps(summary))


if __name__ == "__main__":
    main()
