// Measures, inside the real window, how the daemon cache and the home screen
// keep up with a stream of daemon events: events are pushed at a fixed rate
// through the same per-frame batching as the live wiring, while animation
// frames are timed. Built as one script and run by tests/e2e/event_rate_bench.py.

import { createRoot } from "react-dom/client";
import { applyEvents, resetDaemonCache } from "../src/app/shared/stores/daemonCache";
import { HomeScreen } from "../src/app/home/HomeScreen";
import { eventBatcher } from "../src/app/shell/eventQueue";
import "../src/styles.css";
import "../src/app/shell/app.css";

const status = (scope: string, i: number) => ({
  peer: {
    scope,
    profile: "default",
    cwd: "",
    agent_id: scope,
    agent_name: `Agent ${scope}`,
    handle: "",
    host: "",
    started_at: 0,
    host_sessions: [{ id: "h", last_activity_at: i }],
    identity_class: null,
  },
  state: i % 7 ? "connected" : "degraded",
  running: true,
  warning: "",
});

// One kind of each sort the cache sees often: a peer changing, activity, markers.
function event(i: number, visible: boolean) {
  const scope = `peer-${i % 40}`;
  const peer = `default/${scope}`;
  switch (visible ? i % 4 : 1 + (i % 2) * 2) {
    case 0:
      return { peer, kind: { kind: "peer_updated", status: status(scope, i) } };
    case 1:
      return { peer, kind: { kind: "activity", session: "s", room: "r", activity: { n: i } } };
    case 2:
      return { peer, kind: { kind: "peer_activity", last_activity_at: i } };
    default:
      return { peer, kind: { kind: "stats_changed", profile: "default" } };
  }
}

// `visible` false: only events that change no row (activity, markers).
export async function run(rate: number, seconds: number, visible = true) {
  resetDaemonCache();
  for (let i = 0; i < 40; i++)
    applyEvents([{ peer: `default/peer-${i}`, kind: { kind: "peer_added", status: status(`peer-${i}`, 0) } }]);
  const host = document.createElement("div");
  host.style.cssText = "position:fixed;inset:0;background:var(--bg);z-index:5;overflow:auto";
  document.body.appendChild(host);
  createRoot(host).render(<HomeScreen />);
  await new Promise((r) => setTimeout(r, 300));

  const flushes: number[] = [];
  const push = eventBatcher({
    apply: (batch) => {
      const t = performance.now();
      applyEvents(batch);
      flushes.push(performance.now() - t);
    },
    schedule: (flush) => requestAnimationFrame(flush),
    overflow: (backlog) => backlog, // the whole stream is measured
  });

  const frames: number[] = [];
  let last = performance.now();
  let running = true;
  const tick = (now: number) => {
    frames.push(now - last);
    last = now;
    if (running) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);

  let sent = 0;
  const started = performance.now();
  await new Promise<void>((done) => {
    const timer = setInterval(() => {
      const due = Math.floor(((performance.now() - started) / 1000) * rate);
      while (sent < due) push(event(sent++, visible));
      if (performance.now() - started >= seconds * 1000) {
        clearInterval(timer);
        done();
      }
    }, 4);
  });
  await new Promise((r) => setTimeout(r, 200));
  running = false;
  const sorted = [...frames].sort((a, b) => a - b);
  const commit = [...flushes].sort((a, b) => a - b);
  return {
    events: sent,
    seconds: (performance.now() - started) / 1000,
    frames: frames.length,
    medianFrameMs: sorted[Math.floor(sorted.length / 2)],
    worstFrameMs: sorted[sorted.length - 1],
    framesOver33ms: frames.filter((f) => f > 33.4).length,
    framesOver50ms: frames.filter((f) => f > 50).length,
    batches: flushes.length,
    medianBatchMs: commit[Math.floor(commit.length / 2)],
    worstBatchMs: commit[commit.length - 1],
  };
}

(window as unknown as { __zelEventRate: typeof run }).__zelEventRate = run;
