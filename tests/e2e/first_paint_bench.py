"""Time to first paint of the main window against a bare WebKitGTK window
loading the same page from a file, in one run (alternating starts), plus the
resident memory of each at idle.

    python3 tests/e2e/first_paint_bench.py BUILD_BIN_DIR [STARTS]
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Display, home_env, temp_dir  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def bare_copy():
    # The built page asks for its files at the origin's root ("/assets/...");
    # from a file they are found next to it.
    folder = temp_dir("zel-bare-")
    shutil.copytree(os.path.join(ROOT, "apps/desktop/dist"), folder, dirs_exist_ok=True)
    page = os.path.join(folder, "index.html")
    with open(page) as f:
        html = f.read()
    with open(page, "w") as f:
        f.write(re.sub(r'(src|href)="/', r'\1="', html))
    # The bundler's preload helper puts "/" in front of chunk paths.
    assets = os.path.join(folder, "assets")
    for name in os.listdir(assets) if os.path.isdir(assets) else []:
        if name.endswith(".js"):
            path = os.path.join(assets, name)
            with open(path) as f:
                code = f.read()
            with open(path, "w") as f:
                f.write(re.sub(r'function\((\w+)\)\{return"/"\+\1\}', r'function(\1){return"./"+\1}', code))
    return page


def start(bench, mode, target, env):
    began = time.time() * 1000
    out = subprocess.run([bench, mode, target], capture_output=True, text=True, timeout=60, env=env).stdout
    paint = float(re.search(r"first-paint (\S+)", out).group(1))
    rss = re.search(r"rss-kib (\d+) (\d+)", out)
    return paint - began, int(rss.group(1)), int(rss.group(2))


def main(bin_dir, starts):
    bench = os.path.join(bin_dir, "zel_first_paint_bench")
    page = bare_copy()
    config = temp_dir("zel-bench-")
    # What the desktop installs for a user (the managed `zel`, the PATH block)
    # goes to a home of the run's own, not to the real one.
    home = temp_dir("zel-bench-home-")
    results = {"app": [], "bare": []}
    with Display():
        env = home_env(home, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"))
        for mode, target in [("app", config), ("bare", page)]:  # warm the caches once
            start(bench, mode, target, env)
        for _ in range(starts):
            results["app"].append(start(bench, "app", config, env))
            results["bare"].append(start(bench, "bare", page, env))
    for mode, runs in results.items():
        paint = statistics.median(r[0] for r in runs)
        print(f"{mode:5} first paint median {paint:7.1f} ms (min {min(r[0] for r in runs):.1f}, "
              f"max {max(r[0] for r in runs):.1f}); rss idle {statistics.median(r[1] for r in runs) / 1024:.1f} MiB, "
              f"WebKit processes {statistics.median(r[2] for r in runs) / 1024:.1f} MiB")
    ratio = statistics.median(r[0] for r in results["app"]) / statistics.median(r[0] for r in results["bare"])
    print(f"ratio app / bare: {ratio:.2f} (goal <= 1.3)")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/ci/bin", int(sys.argv[2]) if len(sys.argv) > 2 else 10)
