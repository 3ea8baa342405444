"""The desktop's own updater on real AppImages, end to end.

    python3 tests/e2e/test_appimage_update.py BUILD_DIR

BUILD_DIR is a build with the install tree's parts, the AppImage runtime, the
release variants (target release_variants: this build relinked as two releases)
and update-server. The test makes an AppImage of each release from the install
tree, signs the newer one with a key of its own (minisign), serves it from the
stand-in update service, starts the older image (extracting itself, as without
FUSE) and drives desktop_update_check, desktop_update_prepare and
desktop_update_install from the page. A tampered package is refused first and
the installed image stays as it was; the genuine one replaces the file at
$APPIMAGE (same bytes, same mode), and the desktop started again from it reports
the newer version with the update marker settled.

Every check prints one line; the exit code is the number of failed checks.
"""

import base64
import os
import shutil
import socket
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Display, Driver, WebDriverError, free_port, home_env, temp_dir, tool  # noqa: E402
from window_run import Checks  # noqa: E402
from page import INVOKE  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The installed image's mode, other than what the build gives, so that keeping it shows.
INSTALLED_MODE = 0o750


def run(args, **kwargs):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, **kwargs)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def release_versions(build):
    def key(version):
        return tuple(int(part) for part in version.split("."))
    return sorted(os.listdir(os.path.join(build, "release-variants")), key=key)


def make_image(build, version, work, out):
    """The install tree with the release variant's programs in it, as an AppImage."""
    tree = os.path.join(work, f"tree-{version}")
    run(["cmake", "--install", build, "--prefix", tree, "--strip"])
    private = os.path.join(tree, "lib", "zel-desktop")
    for name in ("zel-desktop", "zeld", "zel"):
        target = os.path.join(private, name)
        shutil.copyfile(os.path.join(build, "release-variants", version, name), target)
        run(["strip", target])
    run([os.path.join(ROOT, "tools/appimage/build-appimage.sh"), "--runtime",
         os.path.join(build, "bin", "appimage-runtime"), tree, out])
    shutil.rmtree(tree)


def wait_listening(port, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            time.sleep(0.1)
    return False


def attach(target_port, log_path):
    """A WebDriver session on the desktop listening on target_port, once its page is up."""
    if not wait_listening(target_port, 60):
        raise TimeoutError("the desktop's inspector never listened")
    driver = Driver(None, None, log_path, target=f"127.0.0.1:{target_port}")
    driver.set_script_timeout(120000)
    driver.wait_for("return !!window.__ZEL__ && document.readyState === 'complete'")
    return driver


def invoke(driver, cmd, args=None):
    """The command's ["resolved" | "rejected", value], or ["webdriver", what failed]: a check
    that gets the last fails on its line rather than ending the run."""
    try:
        return driver.execute_async(INVOKE, cmd, args or {})
    except (WebDriverError, TimeoutError, OSError) as failure:
        return ["webdriver", f"{type(failure).__name__}: {failure}"]


def version_after_relaunch(target_port, log_path, newer, timeout=90):
    """The version the desktop answers once the one that took the update's place does."""
    deadline = time.time() + timeout
    last = None
    while time.time() < deadline:
        driver = None
        try:
            driver = attach(target_port, log_path)
            answer = invoke(driver, "app_version")
            last = answer[1] if answer[0] == "resolved" else answer
            if last == newer:
                return last, driver
        except (WebDriverError, TimeoutError, OSError, KeyError, TypeError) as failure:
            last = f"{type(failure).__name__}: {failure}"
        if driver:
            driver.close()
        time.sleep(0.5)
    return last, None


def main(build):
    build = os.path.abspath(build)
    for name in ("WebKitWebDriver", "minisign", "mksquashfs", "strip"):
        tool(name)
    checks = Checks()
    older, newer = release_versions(build)[0], release_versions(build)[-1]
    root = temp_dir("zel-e2e-appimage-")
    for folder in ("images", "tmp", "home", "config", "keys"):
        os.makedirs(os.path.join(root, folder))
    images = os.path.join(root, "images")
    started = time.time()

    # The two releases as AppImages; the newer one signed, and a copy of it with one byte changed.
    older_image, newer_image = os.path.join(images, "older.AppImage"), os.path.join(images, "newer.AppImage")
    make_image(build, older, root, older_image)
    make_image(build, newer, root, newer_image)
    keys = os.path.join(root, "keys")
    run(["minisign", "-G", "-W", "-f", "-p", os.path.join(keys, "key.pub"), "-s", os.path.join(keys, "key.sec")])
    signature = os.path.join(images, "newer.minisig")
    run(["minisign", "-S", "-s", os.path.join(keys, "key.sec"), "-m", newer_image, "-x", signature,
         "-t", "orvo test release"])
    tampered = os.path.join(images, "tampered.AppImage")
    bytes_ = bytearray(read(newer_image))
    bytes_[len(bytes_) // 2] ^= 0x01
    with open(tampered, "wb") as f:
        f.write(bytes_)
    installed = os.path.join(root, "Zel.AppImage")
    shutil.copyfile(older_image, installed)
    os.chmod(installed, INSTALLED_MODE)
    print(f"images made in {time.time() - started:.1f} s: {os.path.getsize(older_image)} and "
          f"{os.path.getsize(newer_image)} bytes", flush=True)

    ca = os.path.join(root, "tls", "ca.pem")
    os.makedirs(os.path.dirname(ca))
    server = subprocess.Popen([os.path.join(build, "bin", "update-server"), "--ca", ca], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=os.path.join(root, "tmp")))

    def publish(package):
        server.stdin.write(f"publish stable {newer} {package} {signature}\n")
        server.stdin.flush()
        return server.stdout.readline().strip()

    app = driver = None
    config = os.path.join(root, "config")
    inspector = free_port()
    try:
        endpoint = server.stdout.readline().strip()
        checks.check("the stand-in update service serves a tampered package first", publish(tampered) == "published")
        home = os.path.join(root, "home")
        env = home_env(home, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"),
                       SSL_CERT_FILE=ca, SSL_CERT_DIR=os.path.dirname(ca),
                       ZEL_TEST_UPDATER_ENDPOINT_BASE=endpoint,
                       ZEL_TEST_UPDATER_PUBLIC_KEY=base64.b64encode(read(os.path.join(keys, "key.pub"))).decode(),
                       APPIMAGE_EXTRACT_AND_RUN="1", TMPDIR=os.path.join(root, "tmp"),
                       WEBKIT_INSPECTOR_SERVER=f"127.0.0.1:{inspector}")
        for name in ("APPIMAGE", "APPDIR", "ARGV0", "OWD"):
            env.pop(name, None)
        with open(os.path.join(root, "desktop.log"), "wb") as log:
            app = subprocess.Popen([installed, "--automation", "--config-dir", config], env=env, cwd=root,
                                   stdout=log, stderr=subprocess.STDOUT)
        driver = attach(inspector, os.path.join(root, "driver.log"))

        version = invoke(driver, "app_version")
        checks.check(f"the installed image runs release {older}", version == ["resolved", older], version)
        if os.environ.get("WAYLAND_DISPLAY"):
            print("SKIP the window's class (a Wayland session: the window is no X window)")
        else:
            tree = subprocess.run([tool("xwininfo"), "-root", "-tree"], capture_output=True, text=True).stdout
            checks.check("the window opened from the AppImage has the application id as its class",
                         '("com.quarnel.zel" "com.quarnel.zel")' in tree, tree[-2000:])
        eligibility = invoke(driver, "desktop_update_eligibility")
        checks.check("the updater takes the image for an AppImage it may update",
                     eligibility[0] == "resolved" and eligibility[1].get("canInstall")
                     and eligibility[1].get("packageKind") == "linux_appimage", eligibility)
        check = invoke(driver, "desktop_update_check")
        checks.check(f"desktop_update_check offers {newer}",
                     check[0] == "resolved" and check[1].get("kind") == "available"
                     and check[1].get("version") == newer, check)
        prepare = invoke(driver, "desktop_update_prepare")
        checks.check("desktop_update_prepare answers", prepare[0] == "resolved", prepare)

        refused = invoke(driver, "desktop_update_install")
        checks.check("a tampered package is refused",
                     refused[0] == "resolved" and refused[1].get("kind") == "error"
                     and refused[1].get("code") == "SignatureRejected", refused)
        checks.check("after the refusal the installed image is the older one, byte for byte",
                     read(installed) == read(older_image))

        checks.check("the stand-in update service serves the genuine package", publish(newer_image) == "published")
        answer = invoke(driver, "desktop_update_install")
        checks.check(f"desktop_update_install installs {newer}",
                     answer == ["resolved", {"kind": "installed", "version": newer}], answer)
        driver.close()
        driver = None

        relaunched, driver = version_after_relaunch(inspector, os.path.join(root, "driver-relaunched.log"), newer)
        checks.check(f"the desktop started again from the image reports {newer}", relaunched == newer, relaunched)
        checks.check("the file at $APPIMAGE is the newer image, byte for byte", read(installed) == read(newer_image))
        mode = stat.S_IMODE(os.stat(installed).st_mode)
        checks.check("the file at $APPIMAGE keeps its mode", mode == INSTALLED_MODE, oct(mode))
        marker = os.path.join(config, "desktop-update-transaction.json")
        checks.check("the update marker is settled at the new start", not os.path.exists(marker),
                     read(marker)[:400] if os.path.exists(marker) else "")
        log = read(os.path.join(root, "desktop.log")).decode(errors="replace")
        checks.check("the new start recorded the completed update", "AppliedRecoveryCompleted" in log, log[-2000:])
        if driver:
            after = invoke(driver, "desktop_update_check")
            checks.check("the new release finds nothing newer",
                         after[0] == "resolved" and after[1].get("kind") == "noUpdate", after)
    finally:
        if driver:
            driver.close()
        stop(app)
        server.stdin.close()
        server.wait(timeout=10)
    leftovers = os.listdir(os.path.join(root, "tmp"))
    checks.check("each extracted copy is removed when its program ends", leftovers == [], leftovers)
    print(f"{time.time() - started:.1f} s", flush=True)
    return checks.failed


def stop(app):
    """Ends the AppImage started first: its runtime passes SIGTERM on to the
    desktop (the relaunched one's runtime too) and removes its copy."""
    if not app:
        return
    app.terminate()
    try:
        app.wait(timeout=30)
    except subprocess.TimeoutExpired:
        app.kill()
        app.wait()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    with Display():
        sys.exit(main(sys.argv[1]))
