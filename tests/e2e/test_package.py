"""Checks of the desktop's Debian package, as built by scripts/package.

    python3 tests/e2e/test_package.py build/package

What it ships (dpkg-deb), what lintian and the launcher's and metadata's
validators say of it, and the desktop unpacked from it: --version and --help
without a display, then the window (under Xvfb when there is no display),
its class, the stand-in daemon it starts from beside itself and the workspace
that one serves, the page module its web process loads, and an updater that leaves updates to the package manager.
Every check prints one line; the exit code is the number of failed checks.
"""

import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Display, Driver, home_env, temp_dir, tool  # noqa: E402
import idle_memory_bench as processes  # noqa: E402
from window_run import Checks  # noqa: E402
from page import INVOKE  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
SHIPPED = {
    "./usr/lib/zel-desktop/zel-desktop", "./usr/lib/zel-desktop/zeld", "./usr/lib/zel-desktop/zel",
    "./usr/lib/zel-desktop/page-extensions/zel-page-memory.so",
    "./usr/share/applications/com.quarnel.zel.desktop",
    "./usr/share/icons/hicolor/scalable/apps/com.quarnel.zel.svg",
    "./usr/share/metainfo/com.quarnel.zel.metainfo.xml",
    "./usr/share/man/man1/zel-desktop.1.gz",
    "./usr/share/doc/zel-desktop/copyright", "./usr/share/doc/zel-desktop/changelog.gz",
} | {f"./usr/share/icons/hicolor/{s}x{s}/apps/com.quarnel.zel.png" for s in SIZES}


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def contents(deb):
    """{path: (mode, owner, link target)} of the package's files."""
    entries = {}
    for line in run(["dpkg-deb", "--contents", deb]).stdout.splitlines():
        fields = line.split(None, 5)
        path, _, target = fields[5].partition(" -> ")
        entries[path] = (fields[0], fields[1], target)
    return entries


def main(package_dir):
    checks = Checks()
    debs = glob.glob(os.path.join(package_dir, "zel-desktop_*_amd64.deb"))
    if len(debs) != 1:
        print(f"FAIL one Debian package in {package_dir}: {debs}")
        return 1
    deb = debs[0]
    version = re.match(r"zel-desktop_(.+)_amd64\.deb", os.path.basename(deb)).group(1)

    entries = contents(deb)
    files = {p for p, (mode, _, _) in entries.items() if not mode.startswith("d")}
    checks.check("the package ships the executable, its side programs, launcher, icons, metadata and manual page",
                 SHIPPED <= files, sorted(SHIPPED - files))
    checks.check("bin/zel-desktop is a relative link to the executable",
                 entries.get("./usr/bin/zel-desktop", ("", "", ""))[2] == "../lib/zel-desktop/zel-desktop",
                 entries.get("./usr/bin/zel-desktop"))
    programs = [p for p in SHIPPED if "/lib/" in p and not p.endswith(".so")]
    checks.check("the programs are executable", all(entries[p][0] == "-rwxr-xr-x" for p in programs),
                 {p: entries[p][0] for p in programs})
    checks.check("everything is root's and under /usr",
                 all(owner == "root/root" and p.startswith("./usr/") for p, (_, owner, _) in entries.items()
                     if p != "./"), [p for p, (_, o, _) in entries.items() if o != "root/root"][:5])

    fields = {name: run(["dpkg-deb", "--field", deb, name]).stdout.strip()
              for name in ("Package", "Version", "Architecture", "Maintainer", "Depends", "Description")}
    checks.check("the control fields name the package, its version and maintainer",
                 fields["Package"] == "zel-desktop" and fields["Version"] == version
                 and fields["Architecture"] == "amd64" and fields["Maintainer"], fields)
    depends = [d.strip().split(" ")[0] for d in fields["Depends"].split(",")]
    checks.check("Depends holds the libraries the binaries link and the emoji font",
                 {"libwebkit2gtk-4.1-0", "libgtk-3-0", "libc6", "fonts-noto-color-emoji"} <= set(depends), depends)

    work = temp_dir("zel-package-")
    # lintian leaves a cache file in its temporary folder: this test's own, removed with it.
    lintian = run([tool("lintian"), "--fail-on", "error", deb], env=dict(os.environ, TMPDIR=work))
    checks.check("lintian reports no errors", lintian.returncode == 0, lintian.stdout + lintian.stderr)
    for line in lintian.stdout.strip().splitlines() or ["(nothing to report)"]:
        print("  lintian: " + line)

    root = os.path.join(work, "root")
    subprocess.run(["dpkg-deb", "--extract", deb, root], check=True)
    launcher = os.path.join(root, "usr/share/applications/com.quarnel.zel.desktop")
    validated = run([tool("desktop-file-validate"), launcher])
    checks.check("the launcher passes desktop-file-validate without a remark",
                 validated.returncode == 0 and not (validated.stdout + validated.stderr).strip(),
                 validated.stdout + validated.stderr)
    validated = run([tool("appstreamcli"), "validate", "--no-net", "--strict",
                     os.path.join(root, "usr/share/metainfo/com.quarnel.zel.metainfo.xml")])
    checks.check("the metadata passes appstreamcli validate", validated.returncode == 0, validated.stdout)
    with open(launcher) as f:
        entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    checks.check("the launcher starts zel-desktop with the application's icon and window class",
                 entry.get("Exec") == "zel-desktop" and entry.get("Icon") == "com.quarnel.zel"
                 and entry.get("StartupWMClass") == "com.quarnel.zel", entry)

    program = os.path.join(root, "usr/bin", entry.get("Exec", "zel-desktop"))
    bare = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.path.join(work, "bare-home")}
    answered = run([program, "--version"], env=bare, timeout=60)
    checks.check("--version answers without a display", answered.returncode == 0
                 and answered.stdout == f"zel-desktop {version}\n", answered)
    answered = run([program, "--help"], env=bare, timeout=60)
    checks.check("--help answers without a display", answered.returncode == 0
                 and answered.stdout.startswith("Usage: zel-desktop"), answered)
    checks.check("neither wrote anything", not os.path.exists(bare["HOME"]))

    tool("WebKitWebDriver")
    config = os.path.join(work, "config")
    home = os.path.join(work, "home")
    os.makedirs(home)
    log_path = os.path.join(work, "driver.log")
    with Display():
        # No session bus: nothing on this machine's is ours to depend on.
        env = home_env(home, DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(work, "no-session-bus"))
        env.pop("ZELD_STUB_WORLD", None)
        driver = Driver(program, ["--automation", "--config-dir", config], log_path, env)
        try:
            driver.set_script_timeout(10000)
            driver.wait_for("return window.__ZEL__ && document.readyState === 'complete'")
            if os.environ.get("WAYLAND_DISPLAY"):
                print("SKIP the window's class (a Wayland session: the window is no X window)")
            else:
                tree = run(["xwininfo", "-root", "-tree"])
                checks.check("the window's class is the application id",
                             re.search(r'"Zel": \("com\.quarnel\.zel" "com\.quarnel\.zel"\)', tree.stdout),
                             tree.stdout[-2000:] + tree.stderr)
            try:
                driver.wait_for("return document.body.innerText.includes('Claude (desktop)')")
                shown = True
            except TimeoutError:
                shown = False
            with open(log_path, "rb") as f:
                log = f.read().decode("utf-8", "replace")
            bundled = os.path.join(root, "usr/lib/zel-desktop/zeld")
            checks.check("the desktop starts the daemon beside its executable",
                         "spawned daemon" in log and f"zeld={bundled} " in log, log[-3000:])
            checks.check("the window shows the stand-in's workspace", shown,
                         driver.execute("return document.body.innerText.slice(0, 500)"))
            module = os.path.join(root, "usr/lib/zel-desktop/page-extensions/zel-page-memory.so")
            webs = [pid for pid in processes.tree(driver.process.pid)
                    if processes.name_of(pid).startswith("WebKitWebProces")]
            checks.check("the window's web process loaded the page module the package ships",
                         webs and all(processes.maps_file(pid, module) for pid in webs), [webs, log[-1000:]])
            eligibility = driver.execute_async(INVOKE, "desktop_update_eligibility", {})
            value = eligibility[1] if eligibility[0] == "resolved" else {}
            checks.check("the updater leaves a package install to the package manager",
                         value.get("canInstall") is False and value.get("desktopIsAppBundle") is False, eligibility)
        finally:
            driver.close()
    return checks.failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/package"))
