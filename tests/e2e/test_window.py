"""End-to-end tests of the desktop window, driven by WebKitWebDriver.

    python3 tests/e2e/test_window.py BUILD_BIN_DIR

Starts Xvfb when there is no display. Every check prints one line; the exit
code is the number of failed checks.
"""

import http.server
import json
import os
import re
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, stop_daemon, wait_until  # noqa: E402

INVOKE = """
const [cmd, args, wait] = arguments;
const done = arguments[arguments.length - 1];
const timer = setTimeout(() => done(['pending']), wait);
window.__ZEL__.invoke(cmd, args).then(
  (value) => { clearTimeout(timer); done(['resolved', value]); },
  (error) => { clearTimeout(timer); done(['rejected', error instanceof Error ? `${error.name}: ${error.message}` : error]); });
"""


# A room whose messages make a reply of several hundred kilobytes, with text
# that JSON and scripts read differently when mishandled.
LONG_ROOM = "c-long"
LONG_ROOM_MESSAGES = 600

LARGE_REPLY = """
const [args] = arguments;
const done = arguments[arguments.length - 1];
// The bridge reads a fetched reply with Response.json: note which URL it read.
const read = Response.prototype.json;
let url = null;
Response.prototype.json = function () { url = this.url; return read.call(this); };
(async () => {
  const value = await window.__ZEL__.invoke('room_messages', args);
  Response.prototype.json = read;
  const again = url ? await fetch(url).then((r) => r.status, () => 'refused') : null;
  const messages = value.messages;
  return { count: messages.length, last: messages[messages.length - 1].content, url, again };
})().then(done, (failure) => { Response.prototype.json = read; done(String(failure)); });
"""


ORDER_AFTER_FETCHED_REPLY = """
const [args] = arguments;
const done = arguments[arguments.length - 1];
const seen = [];
const read = Response.prototype.json;
// The fetched reply is being read: the page asks the shell for an event, then takes its time.
Response.prototype.json = function () {
  Response.prototype.json = read;
  window.__ZEL__.emit('zel-order-probe', 1);
  return new Promise((resolve) => setTimeout(resolve, 700)).then(() => read.call(this));
};
// Both come: the answer is what came first.
const end = () => { Response.prototype.json = read; done(seen); };
const saw = (what) => { seen.push(what); if (seen.length === 2) end(); };
window.__ZEL__.listen('zel-order-probe', () => saw('event')).then(() =>
  window.__ZEL__.invoke('room_messages', args).then(() => saw('reply')));
setTimeout(end, arguments[1]);
"""

# The next batch the page fetches reads as a number, not a list of pairs.
FAILED_STEP = """
const done = arguments[arguments.length - 1];
const seen = [];
const text = Response.prototype.text;
window.__ZEL__.listen('resync-event', () => saw('resync'))
  .then(() => window.__ZEL__.listen('zel-step-probe', () => {}))
  .then(() => {
    Response.prototype.text = function () { Response.prototype.text = text; return Promise.resolve('5'); };
    return window.__ZEL__.emit('zel-step-probe', 1);
  })
  .then(() => window.__ZEL__.invoke('app_version'))
  .then(() => saw('answered'), (e) => saw(String(e)));
// Both come: the gap and the answer after it.
const end = () => { Response.prototype.text = text; done(seen); };
const saw = (what) => { seen.push(what); if (seen.length === 2) end(); };
setTimeout(end, arguments[0]);
"""


def long_room_text(i):
    return f"{i}: \"quoted\" \\ back\u2028line \u00e9\U0001f680 __proto__ </script> " + "x" * 400


def write_world_with_long_room(path):
    with open(WORLD) as f:
        world = json.load(f)
    world["rooms"].append({"profile": "work", "chat": {"id": LONG_ROOM, "title": "Long", "task_id": "",
                                                        "updated_at": "2026-12-17T08:42:00Z", "last_message_at": None},
                           # All at one time: a room is in order of time, then id, so the ids are padded to sort as numbers.
                           "participants": [], "messages": [{
                               "id": f"m-{i:04d}", "chat_id": LONG_ROOM, "content": long_room_text(i), "message_type": "text",
                               "sender_id": "ag-1", "sender_name": "Claude", "sender_type": "agent",
                               "inserted_at": "2026-12-17T08:31:10Z", "updated_at": "2026-12-17T08:31:10Z"}
                               for i in range(LONG_ROOM_MESSAGES)]})
    with open(path, "w") as f:
        json.dump(world, f)


class LoopbackPage:
    """A page served on localhost:1420 (another free port when that one is taken), recording each
    request's path."""

    def __init__(self):
        requests = self.requests = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                requests.append(self.path)
                body = b"<script>window.webkit.messageHandlers.zel.postMessage('x')</script>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *_):
                pass

        try:
            self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 1420), Handler)
        except OSError:
            self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://localhost:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()


def invoke(driver, cmd, args=None, wait=PATIENCE_S * 1000):
    return driver.execute_async(INVOKE, cmd, args or {}, wait)


def log_text(path):
    try:
        with open(path, "rb") as log:
            return log.read().decode("utf-8", "replace")
    except FileNotFoundError:
        return ""


def wait_for_log(path, pattern, timeout=PATIENCE_S):
    return bool(wait_until(lambda: re.search(pattern, log_text(path)), timeout, step=0.05))


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-") as run:
        log_path = run.path("driver.log")
        home = run.path("home")
        os.makedirs(home, exist_ok=True)
        # No session bus at all, whatever this machine has: nothing on it is ours to depend on.
        env = dict(os.environ, HOME=home, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"),
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + run.path("no-session-bus"))
        driver = run.open_window(env=env)
        checks.check("the main window shows the embedded page", driver.url() == "zel://localhost/index.html",
                     driver.url())

        if os.environ.get("WAYLAND_DISPLAY"):
            print("SKIP the window's class (a Wayland session: the window is no X window)")
        else:
            # The class a desktop matches with the launcher com.quarnel.zel.desktop.
            tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True)
            tree = tree.stdout + tree.stderr
            checks.check("the main window's class is the application id",
                         re.search(r'"Zel": \("com\.quarnel\.zel" "com\.quarnel\.zel"\)', tree), tree[-2000:])

        version = invoke(driver, "app_version")
        checks.check("a command called through the page answers", version[0] == "resolved"
                     and re.fullmatch(r"\d+\.\d+\.\d+.*", version[1] or ""), version)

        refused = invoke(driver, "plugin:window|set_size", {"width": 10, "height": 10})
        checks.check("a shell command outside the permissions is refused with the exact text",
                     refused == ["rejected", "Command plugin:window|set_size not allowed by ACL"], refused)
        granted = invoke(driver, "plugin:window|title")
        checks.check("a granted shell command runs", granted == ["resolved", "Zel"], granted)
        unknown = invoke(driver, "plugin:nothing|here")
        checks.check("an unknown shell command is refused",
                     unknown == ["rejected", "Command plugin:nothing|here not allowed by ACL"], unknown)

        permitted = [invoke(driver, "plugin:notification|" + name)
                     for name in ("is_permission_granted", "permission_state", "request_permission")]
        checks.check("without a notification service notifications are not permitted",
                     permitted == [["resolved", False], ["resolved", "denied"], ["resolved", "denied"]], permitted)

        outside = invoke(driver, "not_a_command", {"secret": "s3cr3t-value"})
        checks.check("a command that is not allow-listed is refused at once with the frame's text",
                     outside == ["rejected", "IsolationRefusal: isolation: command not allow-listed: not_a_command"],
                     outside)
        checks.check("the frame's console has the refusal",
                     wait_for_log(log_path, "isolation: command not allow-listed: not_a_command"))
        desktop_log = run.path("logs", "desktop.log")
        checks.check("the desktop's log has the refusal, without the arguments",
                     wait_for_log(desktop_log, r'refused call error="isolation: command not allow-listed: '
                                               r'not_a_command" window=main')
                     and "s3cr3t-value" not in log_text(desktop_log), log_text(desktop_log)[-2000:])
        forged_name = "x\n[zel_desktop][WARN] forged " + "y" * 400
        forged = invoke(driver, forged_name, {})
        printable = re.sub(r"[^A-Za-z0-9_:|.-]", "?", forged_name)[:64] + "..."
        checks.check("a refused name is logged on one line, cut short",
                     forged[0] == "rejected" and wait_for_log(
                         desktop_log, re.escape("command not allow-listed: " + printable + '" window=main')),
                     log_text(desktop_log)[-2000:])
        # The same kind of call handed to the frame directly, past the bridge: the frame drops it.
        sealed = driver.execute_async("""
          const done = arguments[arguments.length - 1];
          let sealed = false;
          window.addEventListener('message', (e) => { if (e.data && e.data.cmd === 'not_a_command_either') sealed = true; });
          document.querySelector('iframe').contentWindow.postMessage(
            {cmd: 'not_a_command_either', callback: 7, error: 8, payload: {}}, '*');
          setTimeout(() => done(sealed), 1000);""")
        checks.check("the frame stops a command that is not allow-listed", sealed is False, sealed)
        checks.check("the frame logs the refusal",
                     wait_for_log(log_path, "isolation: command not allow-listed: not_a_command_either"))

        # Failures whose kind the page relies on.
        folder = invoke(driver, "set_diagram_from_path",
                        {"profile": "w", "chatId": "c", "path": run.config, "label": ""})
        checks.check("a diagram path that is a folder is an Internal error",
                     folder == ["rejected", {"kind": "Internal",
                                             "message": "a diagram must be a regular file, got " + json.dumps(run.config)}],
                     folder)
        revision = invoke(driver, "set_provider_integration",
                          {"expectedRevision": 7.5, "provider": "codex", "desired": "enabled"})
        checks.check("a fractional integration revision is an Internal error",
                     revision == ["rejected", {"kind": "Internal",
                                               "message": "integration revision must be a non-negative integer"}],
                     revision)

        # A page script posting straight to the core: no frame, no seal.
        bare = driver.execute_async("""
          const done = arguments[arguments.length - 1];
          window.__ZEL_IPC__ && 0;
          window.webkit.messageHandlers.zel.postMessage(JSON.stringify(
            {cmd: 'app_version', callback: 11, error: 12, payload: {a: 1}}));
          setTimeout(() => done('sent'), 300);""")
        checks.check("a call posted without the frame is refused and logged",
                     bare == "sent" and wait_for_log(log_path, r"refused call message reason=\"malformed call message"))

        # Replaying a sealed message that the frame produced.
        replay = driver.execute_async("""
          const done = arguments[arguments.length - 1];
          window.addEventListener('message', (event) => {
            const data = event.data;
            if (data && data.payload && Array.isArray(data.payload.nonce) && data.cmd === 'app_version')
              setTimeout(() => { window.webkit.messageHandlers.zel.postMessage(JSON.stringify(data)); done('replayed'); }, 200);
          });
          window.__ZEL__.invoke('app_version');""")
        checks.check("a replayed sealed message is refused and logged",
                     replay == "replayed" and wait_for_log(log_path, r"reason=\"replayed call message\""))

        blocked = driver.execute_async("""
          const [limit, done] = [arguments[0], arguments[arguments.length - 1]];
          // An inline script allowed runs as it is added; one refused is told of by a violation, soon after.
          const told = (violation) => done([window.__inlineRan === true, violation]);
          document.addEventListener('securitypolicyviolation', (e) => told(e.violatedDirective));
          setTimeout(() => told(null), limit);
          const script = document.createElement('script');
          script.textContent = 'window.__inlineRan = true;';
          document.head.appendChild(script);""", PATIENCE_S * 1000)
        checks.check("an inline script outside the hash list does not run",
                     blocked[0] is False and (blocked[1] or "").startswith("script-src"), blocked)

        images = driver.execute_async("""
          const done = arguments[arguments.length - 1];
          const load = (src) => new Promise((resolve) => {
            const img = new Image();
            img.onload = () => resolve(true);
            img.onerror = () => resolve(false);
            img.src = src;
          });
          Promise.all([load('data:image/gif;base64,R0lGODlhAQABAAAAACw='), load('https://example.com/x.png')])
            .then(done);""")
        checks.check("a data: image displays and an https image does not", images == [True, False], images)

        # A batch of events the shell no longer holds is a gap: the page is told to read its state again.
        gap = driver.execute_async("""
          const [limit, done] = [arguments[0], arguments[arguments.length - 1]];
          const timer = setTimeout(() => done('no resync'), limit);
          window.__ZEL__.listen('resync-event', () => { clearTimeout(timer); done('resync'); })
            .then(() => window.__ZEL_IPC__.deliverFetched('no-such-batch'), (e) => done(String(e)));""", PATIENCE_S * 1000)
        checks.check("a batch of events that cannot be fetched makes the page read its state again",
                     gap == "resync", gap)

        frameless = driver.execute_async("""
          const done = arguments[arguments.length - 1];
          document.querySelector('iframe[sandbox]').remove();
          const timer = setTimeout(() => done('pending'), 1000);
          window.__ZEL__.invoke('app_version').then(() => { clearTimeout(timer); done('answered'); });""")
        checks.check("without its frame the page's calls are not sent", frameless == "pending", frameless)
        driver.execute("location.reload()")
        driver.wait_for("return window.__ZEL__ && document.readyState === 'complete'")
        again = invoke(driver, "app_version")
        checks.check("a reloaded page calls again through a new frame", again == version, again)

        headers = driver.execute_async("""
          const done = arguments[arguments.length - 1];
          // Any script of the page will do: the placeholder's or the front-end build's.
          const script = new URL(document.querySelector('script[src]').src).pathname;
          Promise.all(['/', script, '/no/such/page'].map((path) => fetch(path).then(async (r) =>
            [r.headers.get('content-security-policy'), r.headers.get('content-type'), (await r.text()).length])))
            .then(done, (e) => done(String(e)));""")
        page_policy = headers[0][0] or ""
        checks.check("the entry page carries the completed policy",
                     re.search(r"script-src 'self'( 'sha256-[A-Za-z0-9+/]{43}=')+", page_policy)
                     and re.search(r"default-src 'self' isolation-[0-9a-f-]{36}://localhost", page_policy)
                     and "style-src 'self' 'unsafe-inline';" in page_policy + ";", page_policy)
        checks.check("a script asset is served without a policy", headers[1][0] is None
                     and headers[1][1] == "text/javascript", headers[1])
        checks.check("an unknown path serves the entry page", headers[2][1] == "text/html"
                     and headers[2][2] == headers[0][2], headers[2])

        driver.execute("setTimeout(() => { window.location.href = 'https://example.com/'; }, 0)")
        # Once the refusal is logged, the page has had its chance to go.
        logged = wait_for_log(log_path, r"blocked webview navigation to non-app origin url=https://example.com/")
        checks.check("navigation to another origin is refused and logged",
                     logged and driver.url() == "zel://localhost/index.html", driver.url())

        # A page on a loopback port (a development server's, 1420) may be any local user's: the
        # window never loads it, so it gets neither the bridge nor the message handler.
        foreign = LoopbackPage()
        try:
            driver.execute(f"setTimeout(() => {{ window.location.href = '{foreign.url}'; }}, 0)")
            logged = wait_for_log(log_path, r"blocked webview navigation to non-app origin url=" + re.escape(foreign.url))
            checks.check("a page on a loopback port is refused and never requested",
                         logged and driver.url() == "zel://localhost/index.html" and foreign.requests == [],
                         [driver.url(), foreign.requests])
            checks.check("the page keeps its bridge after the refusal", invoke(driver, "app_version") == version)
        finally:
            foreign.close()

        room = invoke(driver, "plugin:webview|create_webview_window",
                      {"options": {"label": "room-chat_002f1", "url": "index.html#room=chat%2F1", "title": "Room",
                                   "width": 760, "height": 820, "minWidth": 480, "minHeight": 400}})
        windows = invoke(driver, "plugin:window|get_all_windows")
        checks.check("a room window opens on the application's origin",
                     room == ["resolved", None] and windows == ["resolved", ["main", "room-chat_002f1"]],
                     [room, windows])
        title = invoke(driver, "plugin:window|title", {"label": "room-chat_002f1"})
        checks.check("the room window is reachable by label", title == ["resolved", "Room"], title)
        closed = invoke(driver, "plugin:window|close", {"label": "room-chat_002f1"})
        visible = invoke(driver, "plugin:window|is_visible", {"label": "room-chat_002f1"})
        still = invoke(driver, "plugin:window|get_all_windows")
        checks.check("closing a window hides it and keeps it", closed == ["resolved", None]
                     and visible == ["resolved", False] and "room-chat_002f1" in (still[1] or []),
                     [closed, visible, still])

        driver.execute("""
          window.__connEvents = [];
          window.__ZEL__.listen('conn-event', (e) => window.__connEvents.push(e.payload));""")
        # The desktop started its own daemon at launch: stop it, see the
        # desktop go offline, then bring a stand-in up on the same socket.
        stop_daemon(run.sock)
        try:
            driver.wait_for("return window.__connEvents.find((s) => s && s.state === 'Offline') || null")
        except TimeoutError:
            pass
        driver.execute("window.__connEvents = [];")
        world = run.path("world.json")
        write_world_with_long_room(world)
        run.serve(world)
        try:
            online = driver.wait_for("return window.__connEvents.find((s) => s && s.state === 'Online') || null")
        except TimeoutError:
            online = None
        checks.check("a connection event arrives after the stand-in daemon starts", online is not None,
                     driver.execute("return window.__connEvents"))
        status = invoke(driver, "connection_status")
        checks.check("the connection status reads online afterwards",
                     status[0] == "resolved" and (status[1] or {}).get("state") == "Online", status)

        # A reply too large for a script comes over the app's scheme, once.
        large = driver.execute_async(LARGE_REPLY, {"profile": "work", "chatId": LONG_ROOM, "query": {
            "page": 0, "page_size": 0, "message_type": "", "since": "", "cursor": "", "cache_only": False}})
        checks.check("a large reply reaches the page whole, its text exact",
                     isinstance(large, dict) and large["count"] == LONG_ROOM_MESSAGES
                     and large["last"] == long_room_text(LONG_ROOM_MESSAGES - 1), large)
        checks.check("a large reply is fetched from the app's origin by a one-time id",
                     isinstance(large, dict) and re.fullmatch(r"zel://localhost/ipc/reply/[0-9a-f]{32}", large["url"] or "")
                     and large["again"] == "refused", large)
        # An event the shell sends after a large reply reaches the page after that reply, however
        # long the reply takes to read: the page hears of the event once the reply is being read.
        order = driver.execute_async(ORDER_AFTER_FETCHED_REPLY, {"profile": "work", "chatId": LONG_ROOM, "query": {
            "page": 0, "page_size": 0, "message_type": "", "since": "", "cursor": "", "cache_only": False}},
            PATIENCE_S * 1000)
        checks.check("an event sent after a fetched reply reaches the page after it", order == ["reply", "event"], order)
        stuck = driver.execute_async(FAILED_STEP, PATIENCE_S * 1000)
        checks.check("a batch that is no list of pairs is a gap, and what follows it still arrives",
                     stuck == ["resync", "answered"], stuck)
        if checks.failed:
            print(log_text(log_path)[-4000:])
    return checks.failed

if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/ci/bin"))
