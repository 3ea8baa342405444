"""Memory of the main window at idle against a bare WebKitGTK window of the same size
loading the same page from a file: the proportional set size (Pss) of each one's whole
process tree (WebKit's web and network processes included; the stand-in daemon the
desktop starts is not part of the desktop and is left out), read after the first paint
and an idle stretch, in alternating starts under one display.

    python3 tests/e2e/idle_memory_bench.py BUILD_BIN_DIR [STARTS] [IDLE_SECONDS]

Prints the medians, the difference beside its goal, and where the difference goes:
each process's Pss, split into its own memory (heap and other anonymous pages), files
it maps (libraries, fonts) and shared memory. Both windows run the same executable, so
its own pages weigh alike in both.

The bare window is measured twice: as WebKitGTK draws by default (with GPU compositing,
through a software GL on a virtual display), which the goal is set against, and painting
without compositing as the application's windows do, which leaves what the page and the
shell themselves cost.
"""

import os
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_paint_bench import bare_copy  # noqa: E402
from webdriver import Display, home_env, stop_processes_in, temp_dir  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WORLD = os.path.join(ROOT, "tests", "support", "zeld-stub", "world.json")
GOAL_MIB = 25
FIELDS = ("Pss", "Pss_Anon", "Pss_File", "Pss_Shmem")
MODES = ("app", "bare", "bare-unaccelerated")


def children_of():
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        found.setdefault(ppid, []).append(int(entry))
    return found


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def maps_file(pid, path):
    """Whether the process has the file mapped (a module it loaded)."""
    try:
        with open(f"/proc/{pid}/maps") as f:
            return any(line.rstrip("\n").endswith(" " + path) for line in f)
    except OSError:
        return False


def tree(root):
    """The root and its descendants, but not the stand-in daemon (nor what it starts)."""
    kids = children_of()
    out, pending = [], [root]
    while pending:
        pid = pending.pop()
        if name_of(pid).startswith("zeld"):
            continue
        out.append(pid)
        pending.extend(kids.get(pid, []))
    return out


def rollup(pid):
    values = dict.fromkeys(FIELDS, 0)
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in values:
                    values[key] = int(rest.split()[0])
    except OSError:
        pass
    return values


def kind_of(pid, root):
    """The harness itself, or WebKit's process by its name (the web and network processes)."""
    if pid == root:
        return "window process"
    name = name_of(pid)
    return {"WebKitWebProces": "web process", "WebKitNetworkPr": "network process"}.get(name, name)


def stop(process, pids):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    # WebKit's processes end with the window's; any left over are stopped here.
    deadline = time.time() + 5
    for pid in pids:
        while os.path.exists(f"/proc/{pid}") and time.time() < deadline:
            time.sleep(0.05)
        try:
            os.kill(pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass


def measure(bench, mode, target, env, idle):
    """One start: the Pss (KiB) of each kind of process in the tree after the first paint and the idle stretch."""
    process = subprocess.Popen([bench, mode, target, "stay"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True, env=env)
    pids = []
    try:
        deadline = time.time() + 60
        line = ""
        while not line.startswith("first-paint") and time.time() < deadline:
            line = process.stdout.readline()
            if not line and process.poll() is not None:
                raise RuntimeError(f"{mode} window ended before its first paint")
        time.sleep(idle)
        pids = tree(process.pid)
        kinds = {}
        for pid in pids:
            values = rollup(pid)
            total = kinds.setdefault(kind_of(pid, process.pid), dict.fromkeys(FIELDS, 0))
            for key in FIELDS:
                total[key] += values[key]
        return kinds
    finally:
        stop(process, pids or tree(process.pid))


def total(kinds, field="Pss"):
    return sum(k[field] for k in kinds.values())


def mib(kib):
    return kib / 1024


ZERO = dict.fromkeys(FIELDS, 0)


def per_kind(runs):
    """Median of each field for each kind of process over the starts."""
    kinds = sorted({k for r in runs for k in r})
    return {kind: {f: statistics.median(r.get(kind, ZERO)[f] for r in runs) for f in FIELDS} for kind in kinds}


def main(bin_dir, starts, idle):
    bench = os.path.join(bin_dir, "zel_first_paint_bench")
    page = bare_copy()
    home = temp_dir("zel-idle-home-")
    results = {mode: [] for mode in MODES}
    with Display():
        # The desktop starts the stand-in beside it as its daemon, serving a small workspace.
        env = home_env(home, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"), ZELD_STUB_WORLD=WORLD)
        for _ in range(starts):
            for mode in MODES:
                # A configuration of its own each start: nothing carried over from the last one.
                target = temp_dir("zel-idle-") if mode == "app" else page
                results[mode].append(measure(bench, mode, target, env, idle))
                if mode == "app":
                    stop_processes_in(target)  # the daemon it started
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    print(f"idle memory after the first paint and {idle:g} s idle, medians of {starts} starts "
          f"(load average {load}):")
    medians = {}
    kinds = {mode: per_kind(runs) for mode, runs in results.items()}
    for mode, runs in results.items():
        medians[mode] = statistics.median(total(r) for r in runs)
        print(f"  {mode:18} Pss {mib(medians[mode]):6.1f} MiB (min {mib(min(total(r) for r in runs)):.1f}, max "
              f"{mib(max(total(r) for r in runs)):.1f}): " + "; ".join(
                  f"{kind} {mib(f['Pss']):.1f} (own {mib(f['Pss_Anon']):.1f}, files {mib(f['Pss_File']):.1f}, "
                  f"shared {mib(f['Pss_Shmem']):.1f})" for kind, f in kinds[mode].items()))
    # Pages of shared libraries count less the more processes on the machine map them, so the
    # file-backed part moves with whatever else runs; the process's own memory does not.
    own = {m: statistics.median(total(r, "Pss_Anon") + total(r, "Pss_Shmem") for r in runs)
           for m, runs in results.items()}
    for bare, what in (("bare", f"(goal <= {GOAL_MIB})"), ("bare-unaccelerated", "(the page and the shell)")):
        app_kinds, bare_kinds = kinds["app"], kinds[bare]
        where = "; ".join(
            f"{kind} {mib(app_kinds.get(kind, ZERO)['Pss'] - bare_kinds.get(kind, ZERO)['Pss']):+.1f} (own "
            f"{mib(app_kinds.get(kind, ZERO)['Pss_Anon'] - bare_kinds.get(kind, ZERO)['Pss_Anon']):+.1f})"
            for kind in sorted(set(app_kinds) | set(bare_kinds)))
        print(f"app - {bare}: {mib(medians['app'] - medians[bare]):.1f} MiB {what}; own memory (heap, JavaScript, "
              f"shared buffers) {mib(own['app'] - own[bare]):+.1f} MiB; by process: {where}", flush=True)
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    sys.exit(main(os.path.abspath(args[0] if args else "build/ci/bin"), int(args[1]) if len(args) > 1 else 5,
                  float(args[2]) if len(args) > 2 else 10))
