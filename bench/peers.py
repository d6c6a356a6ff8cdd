#!/usr/bin/env python3
"""This game side by side with the games a parent might pick instead, in one run.

    bench/peers.py [--build build] [--runs 5] [--cases launch,menu,map,box,battle]
                   [--peer NAME=COMMAND ...] [--no-peers]

Every case runs in a fresh X server of its own (Xvfb, 1280x720x24, its framebuffer in a file) with
a fresh sound server of its own (PulseAudio on a null sink, no sound card needed), so the X
server's and the sound server's shares of what a program costs can be read from their own
processes, untouched by anything else on the machine. Cases run interleaved: round 1 runs every
case once, then round 2, and so on; medians over the rounds are printed.

For every case:
    first    launch to the first pixel that differs on the screen, s (the framebuffer is
             polled every few milliseconds)
    settled  launch to the last moment a large part of the screen (over --settle-share of it)
             changed from one look to the next, before the sampling window, s
    game     processor time of the program (all its threads and children) over the sampling
             window, % of one core
    X, sound the X server's and the sound server's processor time over the same window
    whole    the three added up
    peak     peak resident memory (VmHWM, all its processes), MiB, at the sampling window's end
    settled  resident memory (VmRSS) at the same moment, MiB
    p99      for this game: the 99th percentile of the time between frames, ms (its run report)

Each figure is followed by its ratio to the best (lowest) peer's median, in brackets.

Cases of this game (a returning player, so the title leads to the menu):
    launch   started as a parent starts it: splash, logo, then the title, which waits for a tap
    menu     the mode menu ("selectgame") opened directly, the airship moving
    map      the island map ("selectlevel"), its sea rippling and the fish leaping
    box      a box level ("boxlevel_1")
    battle   a free battle ("pkscenefreedom_3"), machine 12 against three enemies
    scenes   peak memory only: every further scene opened directly, one run each (see SCENES)

Peers, measured when installed (skipped, and said so, when not):
    tuxmath  Debian's tuxmath, in a window        gcompris  Debian's gcompris-qt
"""
import argparse
import json
import mmap
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window  # noqa: E402  (the helpers that read /proc and make a player's data folder)

# SDL 1.2 (TuxMath) names PulseAudio's driver "pulse", SDL 2 "pulseaudio".
PEERS = {
    "tuxmath": "SDL_AUDIODRIVER=pulse /usr/games/tuxmath --windowed",
    "gcompris": "/usr/games/gcompris-qt",
}

# Scenes whose peak memory `scenes` reads, besides the cases above.
SCENES = ["splash", "logo", "title", "carport", "report", "selectmachine", "machineassemble_1", "pkscene_2", "pkscene_6",
          "boxlevel_6", "pkscenefreedom_5"]

SCREEN = (1280, 720)
CELLS_PER_ROW = 16  # a row is compared in 16 pieces: a change is counted by the piece


def descendants(pid):
    """The process and every process under it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def tree_memory(pid):
    peak = rss = 0.0
    for p in descendants(pid):
        try:
            m = window.memory_mb(p)
            peak += m.get("VmHWM", 0)
            rss += m.get("VmRSS", 0)
        except OSError:
            pass
    return peak, rss


class Servers:
    """A private X server with its framebuffer in a file, and a private sound server."""

    def __init__(self, folder):
        self.folder = folder
        self.procs = []
        r, w = os.pipe()
        self.x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                                   "-fbdir", folder, "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(self.x)
        os.close(w)
        number = b""
        if select.select([r], [], [], 20)[0]:
            number = os.read(r, 32).strip()
        os.close(r)
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode()
        self.fb_file = open(os.path.join(folder, "Xvfb_screen0"), "rb")
        self.fb = mmap.mmap(self.fb_file.fileno(), 0, access=mmap.ACCESS_READ)
        self.pixels_at = len(self.fb) - SCREEN[0] * SCREEN[1] * 4  # the XWD header comes first

        self.pulse = None
        self.socket = os.path.join(folder, "pulse.socket")
        if shutil.which("pulseaudio"):
            run = os.path.join(folder, "run")
            os.makedirs(run, mode=0o700, exist_ok=True)
            env = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=run, XDG_CONFIG_HOME=folder)
            self.pulse = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                 "--disable-shm=yes", "-L", "module-null-sink",
                 "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.procs.append(self.pulse)
            t0 = time.monotonic()
            while not os.path.exists(self.socket) and time.monotonic() - t0 < 10:
                time.sleep(0.02)
            if not os.path.exists(self.socket):
                raise RuntimeError("pulseaudio did not start")
        time.sleep(0.3)  # let both settle before the empty screen is taken

    def env(self, extra=None):
        e = dict(os.environ, DISPLAY=self.display, HOME=self.folder, XDG_RUNTIME_DIR=os.path.join(self.folder, "run"))
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
            e.pop(key, None)
        if self.pulse:
            e.update(PULSE_SERVER="unix:" + self.socket, SDL_AUDIODRIVER="pulseaudio")
        else:
            e.update(SDL_AUDIODRIVER="dummy")
        e.update(extra or {})
        return e

    def rows(self):
        """The screen, as pieces of rows (bytes), for comparing one look with the next."""
        buf = self.fb[self.pixels_at:]
        step = SCREEN[0] * 4 // CELLS_PER_ROW
        return [buf[i:i + step] for i in range(0, len(buf), step)]

    def streams(self):
        if not self.pulse:
            return 0
        out = subprocess.run(["pactl", "--server", "unix:" + self.socket, "list", "short", "sink-inputs"],
                             capture_output=True, text=True, timeout=10).stdout
        return len([line for line in out.splitlines() if line.strip()])

    def close(self):
        self.fb.close()
        self.fb_file.close()
        for p in reversed(self.procs):
            window.stop(p)


def measure(argv, args, report=None, home=None, env=None):
    folder = tempfile.mkdtemp(prefix="ti-peers-", dir=args.scratch)
    if home:  # the returning player's settings, in the home folder the program is given
        shutil.copytree(home, folder, dirs_exist_ok=True)
    servers = Servers(folder)
    out = {}
    try:
        empty = servers.rows()
        log = open(os.path.join(folder, "log.txt"), "w+")
        t0 = time.monotonic()
        p = subprocess.Popen(argv, env=servers.env(env), stdout=subprocess.DEVNULL, stderr=log,
                             cwd=folder)
        try:
            last, first, settled = empty, None, None
            cells = len(empty)
            while time.monotonic() - t0 < args.settle:
                if p.poll() is not None:
                    log.seek(0)
                    tail = " | ".join(log.read().splitlines()[-3:])
                    raise RuntimeError(f"{argv[0]} ended early (status {p.returncode}): {tail}")
                time.sleep(0.005)
                now = servers.rows()
                t = time.monotonic() - t0
                if first is None and now != empty:
                    first = t
                if now != last:
                    changed = sum(1 for a, b in zip(now, last) if a != b)
                    if changed > args.settle_share * cells:
                        settled = t
                    last = now
            out["first"], out["settled"] = first, settled
            pids = descendants(p.pid)
            watched = [servers.x.pid] + ([servers.pulse.pid] if servers.pulse else [])
            c0 = [window.cpu_of(pids)] + [window.cpu_of([w]) for w in watched]
            w0 = time.monotonic()
            time.sleep(args.sample)
            pids = descendants(p.pid)
            c1 = [window.cpu_of(pids)] + [window.cpu_of([w]) for w in watched]
            span = time.monotonic() - w0
            shares = [100 * (b - a) / span for a, b in zip(c0, c1)]
            out["game"], out["X"] = shares[0], shares[1]
            out["sound"] = shares[2] if servers.pulse else 0.0
            out["whole"] = sum(shares)
            out["peak"], out["rss"] = tree_memory(p.pid)
            out["streams"] = servers.streams()
            window.await_report(p, report, 10)
        finally:
            window.stop(p)
        if report and "p99" in window.report_figures(report):
            out["p99"] = window.report_figures(report)["p99"]
    finally:
        servers.close()
        shutil.rmtree(folder, ignore_errors=True)
    return out


def returning_home(argv, args, env):
    """A home folder in which the program has run once, so that no first-run welcome is measured
    (our game is measured as a returning player too)."""
    folder = tempfile.mkdtemp(prefix="ti-peers-home-", dir=args.scratch)
    servers = Servers(folder)
    try:
        p = subprocess.Popen(argv, env=servers.env(env), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=folder)
        time.sleep(10)
        window.stop(p)
    finally:
        servers.close()
    home = tempfile.mkdtemp(prefix="ti-peers-home-", dir=args.scratch)
    for entry in os.listdir(folder):
        if entry.startswith(".") and entry not in (".X11-unix",):
            shutil.copytree(os.path.join(folder, entry), os.path.join(home, entry), symlinks=True)
    shutil.rmtree(folder, ignore_errors=True)
    return home


def scene_peak(game, scene, seconds, args):
    """Peak resident memory of one scene opened directly in a window, its whole run."""
    folder = tempfile.mkdtemp(prefix="ti-peers-", dir=args.scratch)
    servers = Servers(folder)
    try:
        data = os.path.join(folder, "data-dir")
        window.freebattle_data(data)
        window.garage_data(data)
        p = subprocess.Popen([game, "--scene", scene, "--run-for", str(seconds + 2), "--data-dir", data],
                             env=servers.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(seconds)
        peak = tree_memory(p.pid)[0] if p.poll() is None else None
        window.stop(p)
        return peak
    finally:
        servers.close()
        shutil.rmtree(folder, ignore_errors=True)


FIGURES = [("first", "first s", "{:.3f}"), ("settled", "settled s", "{:.2f}"), ("game", "game %", "{:.2f}"),
           ("X", "X %", "{:.2f}"), ("sound", "sound %", "{:.2f}"), ("whole", "whole %", "{:.2f}"),
           ("peak", "peak MiB", "{:.1f}"), ("rss", "rss MiB", "{:.1f}"), ("p99", "p99 ms", "{:.1f}")]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--settle", type=float, default=15, help="seconds before the sampling window")
    ap.add_argument("--sample", type=float, default=10, help="seconds of the sampling window")
    ap.add_argument("--settle-share", type=float, default=0.25,
                    help="a look counts as a change of screen when more than this share of it changed")
    ap.add_argument("--cases", default="launch,menu,map,box,battle")
    ap.add_argument("--peer", action="append", default=[],
                    help="NAME=COMMAND (leading VAR=VALUE words set its environment), added to the installed peers")
    ap.add_argument("--compare", action="append", default=[],
                    help="NAME=COMMAND measured like a peer but left out of the ratios (e.g. the build before a change)")
    ap.add_argument("--no-peers", action="store_true", help="leave out Debian's tuxmath and gcompris-qt")
    ap.add_argument("--scratch", default=None, help="folder for the servers' files (default: the system's)")
    args = ap.parse_args()
    if args.scratch:
        args.scratch = os.path.abspath(args.scratch)
    for tool in ("Xvfb",):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (apt-get install xvfb)")
    if not shutil.which("pulseaudio"):
        print("pulseaudio is not installed: sound servers' shares are left out (apt-get install pulseaudio)",
              file=sys.stderr)

    game = os.path.abspath(os.path.join(args.build, "twentyisles"))
    tmp = tempfile.mkdtemp(prefix="ti-peers-data-", dir=args.scratch)
    end = args.settle + args.sample + 1
    data = os.path.join(tmp, "player")

    def ours(name, extra):
        return [game, "--run-for", str(end), "--data-dir", os.path.join(tmp, name),
                "--report", os.path.join(tmp, name + ".json")] + extra

    ours_cases = {
        "launch": ours("launch", []),
        "menu": ours("menu", ["--scene", "selectgame"]),
        "map": ours("map", ["--scene", "selectlevel"]),
        "box": ours("box", ["--scene", "boxlevel_1"]),
        "battle": ours("battle", ["--scene", "pkscenefreedom_3"]),
    }
    wanted = [c for c in args.cases.split(",") if c and c != "scenes"]
    for c in wanted:
        if c not in ours_cases:
            sys.exit(f"unknown case {c}")
    cases = {c: ours_cases[c] for c in wanted}
    peers = []
    extra = [] if args.no_peers else list(PEERS.items())
    extra += [tuple(p.split("=", 1)) for p in args.peer]
    compared = [tuple(p.split("=", 1)) for p in args.compare]
    extra += compared
    peer_env = {}
    for name, command in extra:
        argv = command.split()
        env = {}
        while argv and "=" in argv[0] and not argv[0].startswith("/"):
            key, _, value = argv.pop(0).partition("=")
            env[key] = value
        if argv and shutil.which(argv[0]):
            cases[name] = argv
            peer_env[name] = env
            peers.append(name)
        else:
            print(f"{name}: {argv[0]} is not installed, left out", file=sys.stderr)

    peers = [p for p in peers if p not in {name for name, _ in compared}]
    homes = {name: returning_home(cases[name], args, peer_env[name]) for name in peer_env}
    results = {name: [] for name in cases}
    for run in range(args.runs):
        for name, argv in cases.items():
            report = None
            if name in ours_cases:
                folder = os.path.join(tmp, name)
                shutil.rmtree(folder, ignore_errors=True)
                window.freebattle_data(folder)  # a returning player, machine 12 chosen for free battles
                report = argv[argv.index("--report") + 1]
                if os.path.exists(report):
                    os.remove(report)
            # A program that cannot reach its fresh X server now and then (seen with both peers on
            # a busy machine) ends at once: it is started again, up to twice.
            for attempt in range(3):
                try:
                    results[name].append(measure(argv, args, report, homes.get(name), peer_env.get(name)))
                    break
                except (RuntimeError, OSError) as e:
                    print(f"{name}: {e}" + (", started again" if attempt < 2 else ""), file=sys.stderr)
        print(f"round {run + 1} of {args.runs} done, load average {os.getloadavg()[0]:.1f}", file=sys.stderr)

    medians = {}
    for name, rs in results.items():
        medians[name] = {}
        for key, _, _ in FIGURES + [("streams", "", "")]:
            values = [r[key] for r in rs if r.get(key) is not None]
            medians[name][key] = statistics.median(values) if values else None
    best = {}
    for key, _, _ in FIGURES:
        values = [medians[p][key] for p in peers if medians[p][key] is not None]
        best[key] = min(values) if values else None

    load = os.getloadavg()
    print(f"medians of {args.runs} interleaved rounds; screen {SCREEN[0]}x{SCREEN[1]}; CPU as % of one core from "
          f"{args.settle:g} s for {args.sample:g} s; load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} at the end")
    print("(in brackets: the ratio to the best peer's figure)")
    header = f"{'case':9}" + "".join(f"{title:>17}" for _, title, _ in FIGURES) + f"{'streams':>9}"
    print(header)
    for name in cases:
        m = medians[name]
        line = f"{name:9}"
        for key, _, fmt in FIGURES:
            v = m[key]
            if v is None:
                cell = "-"
            else:
                cell = fmt.format(v)
                if name not in peers and best[key] is not None:
                    cell += f" ({v / best[key]:.2f})" if best[key] > 0 else " (-)"
            line += f"{cell:>17}"
        line += f"{m['streams'] if m['streams'] is not None else '-':>9}"
        print(line)

    scene_peaks = {}
    if "scenes" in args.cases.split(","):
        print("peak resident memory, each scene opened directly in a window for 12 s, MiB (ratio to the best peer's peak):")
        for scene in SCENES + ["selectgame", "selectlevel", "boxlevel_1", "pkscenefreedom_3"]:
            peak = scene_peak(game, scene, 12, args)
            ratio = f" ({peak / best['peak']:.2f})" if peak and best["peak"] else ""
            scene_peaks[scene] = peak
            print(f"  {scene:18} {peak:.1f}{ratio}" if peak else f"  {scene:18} ended early")
    print(json.dumps({"medians": medians, "scenes": scene_peaks, "load": load}))
    shutil.rmtree(tmp, ignore_errors=True)
    for home in homes.values():
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
