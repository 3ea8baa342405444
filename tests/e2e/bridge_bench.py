"""A large reply reaching the page, against the same bytes fetched from the app's own scheme.

    python3 tests/e2e/bridge_bench.py BUILD_BIN_DIR [MESSAGES] [ROUNDS]

Serves a room of MESSAGES messages (10,000 by default, about 4.4 MB of reply)
from the stand-in daemon, then times ROUNDS calls of `room_messages` three ways:
from the page's `invoke` in the real window, by `zel-call` on the same socket,
and the page's own share of a call: its fetch of the reply's bytes over the
app's scheme plus reading them as JSON: within the call itself (from the
moment the response arrives until it is read), and as the same number of bytes
of the app's built files, fetched again after the call.
Prints the medians and the ratio beside its goal. Exits non-zero only when the
harness itself fails.
"""

import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import ROOT, WORLD, WindowRun  # noqa: E402

ROOM = "c-launch"
QUERY = {"page": 0, "page_size": 0, "message_type": "", "since": "", "cursor": "", "cache_only": False}

# Every round in the page: the call (noting whether the bridge read its reply
# from the scheme), then the baseline: as many bytes fetched from the app's own
# scheme (its largest built files, the time scaled to the reply's size) and the
# reply's bytes read as JSON the way a fetched response is read.
MEASURE = """
const [args, rounds, assets] = arguments;
const done = arguments[arguments.length - 1];
const read = Response.prototype.json;
let fetchedFrom = null;
let bodyMs = null;
Response.prototype.json = async function () {
  fetchedFrom = this.url;
  const reading = performance.now();
  try { return await read.call(this); } finally { bodyMs = performance.now() - reading; }
};
(async () => {
  const out = { invoke: [], fetch: [], parse: [], body: [], bytes: 0, messages: 0, fetchedFrom: null, assetBytes: 0 };
  for (let i = 0; i < rounds; ++i) {
    fetchedFrom = null;
    bodyMs = null;
    const began = performance.now();
    const value = await window.__ZEL__.invoke('room_messages', args);
    out.invoke.push(performance.now() - began);
    out.fetchedFrom = fetchedFrom;
    if (bodyMs !== null) out.body.push(bodyMs);
    const bytes = new TextEncoder().encode(JSON.stringify(value));
    out.bytes = bytes.length;
    out.messages = value.messages.length;

    const fetching = performance.now();
    let got = 0;
    for (const [path, size] of assets) {
      const body = await (await fetch(path, { cache: 'no-store' })).arrayBuffer();
      if (body.byteLength !== size) throw new Error(path + ' is not the built file (' + body.byteLength + ' bytes)');
      got += body.byteLength;
    }
    out.fetch.push((performance.now() - fetching) * bytes.length / got);
    out.assetBytes = got;
    const parsing = performance.now();
    await read.call(new Response(bytes));
    out.parse.push(performance.now() - parsing);
  }
  return out;
})().then((out) => { Response.prototype.json = read; done(out); },
          (failure) => { Response.prototype.json = read; done(String(failure)); });
"""


def largest_assets(reply_bytes):
    """The built files, largest first, until they add up to the reply's size."""
    folder = os.path.join(ROOT, "apps/desktop/dist/assets")
    files = sorted(((os.path.getsize(os.path.join(folder, n)), n) for n in os.listdir(folder)), reverse=True)
    chosen, total = [], 0
    for size, name in files:
        if total >= reply_bytes:
            break
        chosen.append(["/assets/" + name, size])
        total += size
    return chosen


def world_with_messages(path, count):
    with open(WORLD) as f:
        world = json.load(f)
    room = next(r for r in world["rooms"] if r["chat"]["id"] == ROOM)
    words = "The signed installer builds; I am wiring the update check next, then the ring file and the notes. "
    room["messages"] = [{
        "id": f"m-{i}", "chat_id": ROOM, "content": (f"{i}: " + words * 2)[:150], "message_type": "text",
        "sender_id": "ag-1", "sender_name": "Claude", "sender_type": "agent",
        "inserted_at": "2026-12-17T08:31:10Z", "updated_at": "2026-12-17T08:31:10Z"} for i in range(count)]
    with open(path, "w") as f:
        json.dump(world, f)


def zel_call_ms(bin_dir, socket_path):
    began = time.perf_counter()
    subprocess.run([os.path.join(bin_dir, "zel-call"), "--socket", socket_path, "room_messages",
                    json.dumps(["work", ROOM, QUERY])], check=True, stdout=subprocess.DEVNULL, timeout=60)
    return (time.perf_counter() - began) * 1000


def main(bin_dir, count, rounds):
    tool("WebKitWebDriver")
    with WindowRun(bin_dir, "zel-bridge-bench-") as run:
        world = run.path("world.json")
        world_with_messages(world, count)
        run.serve(world)
        has_zel_call = os.path.exists(os.path.join(bin_dir, "zel-call"))
        calls = [zel_call_ms(bin_dir, run.sock) for _ in range(rounds)] if has_zel_call else []
        driver = run.open_window(script_timeout=120000)
        args = {"profile": "work", "chatId": ROOM, "query": QUERY}
        assets = largest_assets(4 * 1024 * 1024)
        warm = driver.execute_async(MEASURE, args, 1, assets)
        if isinstance(warm, dict):
            assets = largest_assets(warm["bytes"])
        page = driver.execute_async(MEASURE, args, rounds, assets)
    if not isinstance(page, dict):
        print(f"the measurement failed: {page!r}", flush=True)
        return 1
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    invoke = statistics.median(page["invoke"])
    fetch = statistics.median(page["fetch"])
    parse = statistics.median(page["parse"])
    print(f"{page['messages']} messages, {page['bytes'] / 1e6:.2f} MB of reply; {rounds} rounds; load average {load}")
    print(f"  page invoke: median {invoke:.0f} ms (min {min(page['invoke']):.0f}, max {max(page['invoke']):.0f}); "
          f"reply {'fetched from ' + page['fetchedFrom'] if page['fetchedFrom'] else 'handed over in a script'}")
    if calls:
        print(f"  zel-call, process included: median {statistics.median(calls):.0f} ms")
    print(f"  baseline: the same number of bytes from the app's scheme {fetch:.0f} ms "
          f"(measured on {page['assetBytes'] / 1e6:.2f} MB of built files), read as JSON {parse:.0f} ms")
    if page["body"]:
        # The reply's own bytes from the scheme: the baseline the goal names, short only of the
        # request's start (which makes it stricter than a separate fetch).
        body = statistics.median(page["body"])
        print(f"  within the call: the reply's own bytes arriving over the scheme and read as JSON {body:.0f} ms")
        print(f"ratio page invoke / the reply's bytes fetched from the scheme and read: {invoke / body:.2f}x "
              f"(goal <= 2.00x)")
    print(f"ratio page invoke / as many bytes of built files fetched from the scheme and the reply read: "
          f"{invoke / (fetch + parse):.2f}x (goal <= 2.00x; the built files are decompressed as served)")
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    sys.exit(main(os.path.abspath(args[0] if args else "build/ci/bin"), int(args[1]) if len(args) > 1 else 10000,
                  int(args[2]) if len(args) > 2 else 5))
