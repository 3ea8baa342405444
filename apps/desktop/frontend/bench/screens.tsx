// Shows the main screens inside the real window over a scripted core (sample
// peers, rooms, messages and inbox), for screenshots and for measuring a large
// room: time to the first message, frame gaps while scrolling, and live
// messages arriving. Built as one script and run by tests/e2e/screens_bench.py.

import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import { setShellInterface } from "../src/bridge";
import { applyEvents, daemonCache, resetDaemonCache } from "../src/app/shared/stores/daemonCache";
import { eventBatcher } from "../src/app/shell/eventQueue";
import { managedSettings } from "../src/policy";
import { HomeScreen } from "../src/app/home/HomeScreen";
import InboxScreen from "../src/app/inbox/InboxScreen";
import AgentsScreen from "../src/app/agents/AgentsScreen";
import SessionsScreen from "../src/app/agents/SessionsScreen";
import RoomsScreen from "../src/app/rooms/RoomsScreen";
import { roomsView } from "../src/app/shared/stores/roomsState";
import { ANALYTICS_ANSWERS, ANALYTICS_READY, ANALYTICS_SCREENS, analyticsBench } from "./analyticsScreens";
import { archBench, PLAN_ANSWERS, PLAN_READY, PLAN_SCREENS, preparePlanScreen } from "./planScreens";
import { over, taskMonitor, worst } from "./taskMonitor";
import "../src/styles.css";
import "../src/app/shell/app.css";
import "../src/app/shell/screens.css";

const at = (i: number) => new Date(Date.UTC(2026, 11, 1, 9) + i * 30_000).toISOString();
const SAMPLES = [
  "Looking at the failing test now.",
  "**Plan**\n- reproduce\n- fix the race\n- add a test",
  "```\nnpm test -- --run flaky.spec.ts\n```",
  "@[[me]] can you confirm the release branch?",
  "Done: see https://example.com/pr/42",
  "The build is green again.",
];
function message(i: number, chat = "r1") {
  const agent = i % 3 !== 0;
  return {
    id: `m${String(i).padStart(6, "0")}`,
    chat_id: chat,
    content: i % 17 === 5 ? '{"tool":"shell","args":["ls","-la"]}' : SAMPLES[i % SAMPLES.length],
    message_type: i % 17 === 5 ? "tool_call" : i % 23 === 7 ? "thought" : "text",
    sender_id: agent ? "agent-1" : "me",
    sender_name: agent ? "Builder" : "Ana",
    sender_type: agent ? "Agent" : "User",
    inserted_at: at(i),
    updated_at: at(i),
    tool_name: i % 17 === 5 ? "shell" : null,
    tool_call_id: null,
    system_event: null,
    system_subject: null,
  };
}
const session = (id: string, room: string, presence: string) => ({
  id,
  room,
  provider: "codex",
  agent_session_id: `uuid-${id}`,
  runtime_template_id: "tpl",
  host_pid: 4242,
  presence,
  binding: room ? "bound" : "detached",
  last_activity_at: null,
  runtime: {
    session_id: id,
    mode: "owned",
    transport: "codex-app-server",
    spawn: {
      command: "codex",
      args: [],
      cwd: "/src/app",
      env_allowlist: ["PATH"],
      auth_mode: "subscription",
      runtime_version: "",
      sandbox: null,
    },
    codex: { control_channel: "stdio", disposition_tools_version: 0 },
    thread: {},
  },
});
const peer = (scope: string, name: string, sessions: unknown[], state = "connected") => ({
  peer: {
    scope,
    profile: "default",
    cwd: "/src/app",
    agent_id: `agent-${scope}`,
    agent_name: name,
    handle: scope,
    host: "codex",
    started_at: 0,
    host_sessions: sessions,
    identity_class: "owned",
  },
  state,
  running: state === "connected",
  warning: state === "failed" ? "Runtime exited with status 1" : "",
});
const ROOMS = [
  { id: "r1", title: "Release 4.2", task_id: "", updated_at: at(10), last_message_at: at(10) },
  { id: "r2", title: "Flaky tests", task_id: "", updated_at: at(5), last_message_at: at(5) },
  { id: "r3", title: "Docs refresh", task_id: "", updated_at: at(1), last_message_at: null },
];
const PEOPLE = [
  { id: "me", handle: "@ana", name: "Ana", kind: "user", role: "owner", status: "", room_service: null },
  {
    id: "agent-1",
    handle: "@builder",
    name: "Builder",
    kind: "agent",
    role: "member",
    status: "",
    room_service: "serving",
  },
  {
    id: "agent-2",
    handle: "@writer",
    name: "Writer",
    kind: "agent",
    role: "member",
    status: "",
    room_service: "offline",
  },
];

let messages: ReturnType<typeof message>[] = [];
const head = () => ({
  chat_id: "r1",
  account_instance: "acct",
  last_included_mutation_sequence: 1,
  messages: messages.slice(-1000),
  next_cursor: null,
  has_more: false,
  recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
});
const ANSWERS: Record<string, () => unknown> = {
  room_message_snapshot: head,
  refresh_room_messages: head,
  room_participants: () => PEOPLE,
  room_locality: () => ({ all_local: true, remote: [] }),
  artifact_list: () => [],
  default_agent: () => "default/builder",
  set_window_attention: () => null,
  track_analytics_event: () => null,
  runtime_permissions: () => [],
  docker_sandbox_support: () => ({ installed: true, usable: true, executable: "docker", version: "27", message: "" }),
  room_peers: () => [],
  ...ANALYTICS_ANSWERS,
  ...PLAN_ANSWERS,
};

function seed(count: number) {
  resetDaemonCache();
  // No machine policy unless a screen sets its own (General settings shows a
  // locked switch): a lock left from it would turn Sonar's discovery off.
  managedSettings.set({ status: null });
  messages = Array.from({ length: count }, (_, i) => message(i));
  setShellInterface({
    invoke: async (command) => {
      const answer = ANSWERS[command];
      if (!answer) throw { kind: "Invalid", message: `Command ${command} not found` };
      // The shell answers in a later task, with freshly decoded records.
      await new Promise((r) => setTimeout(r, 0));
      return JSON.parse(JSON.stringify(answer() ?? null));
    },
    listen: () => () => {},
  });
  const peers = {
    "default/builder": peer("builder", "Builder", [
      session("codex-1", "r1", "live"),
      session("codex-2", "", "dormant"),
    ]),
    "default/writer": peer("writer", "Writer", [], "failed"),
  };
  daemonCache.set({
    accountsByProfile: {
      default: { profile: "default", base_url: "", signed_in: true, auth_kind: "oauth", auth_state: "active" } as never,
    },
    accountsHydrated: true,
    whoamiByProfile: { default: "me" },
    connStatus: { state: "Online" } as never,
    peers: peers as never,
    peerOrder: Object.keys(peers),
    peerInventory: "ready",
    rooms: ROOMS as never,
    chatsByPeer: { "default/builder": ROOMS.slice(0, 2) as never },
    roomOrg: {
      folders: [{ id: "f1", name: "Launch" }],
      assignments: { r2: "f1" },
      pinned: ["r1"],
      collapsed: [],
      archived: {},
    },
  });
  applyEvents([
    {
      peer: "human/default",
      kind: {
        kind: "inbox_snapshot",
        profile: "default",
        snapshot: {
          account_instance: "acct",
          account_generation: 1,
          mentions: [],
          accepted_question_replies: [],
          accepted_question_replies_revision: 0,
          read_ids: [],
          done_ids: [],
          attention_overflow_count: 2,
          attention_truncated_count: 0,
          direct_mentions: [{ message: message(3), mutation_sequence: 3 }],
          pending_permissions: [
            {
              peer_key: "default/builder",
              record: {
                request: {
                  id: "p1",
                  session_id: "codex-1",
                  chat_id: "r1",
                  agent_session_id: "",
                  turn_id: "",
                  source_message_id: null,
                  provider: "codex",
                  action: "Run npm publish",
                  description: "Publish the package to the registry",
                  metadata_json: "{}",
                  created_at: Date.parse(at(9)) / 1000,
                  expires_at: 0,
                },
                status: "pending",
                decision: null,
                resolved_at: 0,
              },
            },
          ],
          open_questions_by_task: {
            "default/builder\u0000r2:question-1": [
              {
                id: "q1",
                prompt: "Should the fix also cover Windows paths?",
                options: ["Yes", "No"],
                multi_select: false,
              },
            ],
          },
        },
      },
    },
  ]);
}

let root: Root | null = null;
function mount(node: React.ReactNode) {
  root?.unmount();
  let host = document.getElementById("bench-host");
  if (!host) {
    host = document.createElement("div");
    host.id = "bench-host";
    host.style.cssText = "position:fixed;inset:0;z-index:50;background:var(--bg);display:flex;overflow:hidden";
    document.body.appendChild(host);
  }
  root = createRoot(host);
  root.render(
    <div className="content flush" style={{ flex: 1 }}>
      {node}
    </div>,
  );
}

const SCREENS: Record<string, () => React.ReactNode> = {
  home: () => (
    <div className="content" style={{ flex: 1 }}>
      <HomeScreen />
    </div>
  ),
  rooms: () => <RoomsScreen />,
  inbox: () => <InboxScreen />,
  agents: () => (
    <div className="content" style={{ flex: 1 }}>
      <AgentsScreen />
    </div>
  ),
  sessions: () => (
    <div className="content" style={{ flex: 1 }}>
      <SessionsScreen />
    </div>
  ),
  ...ANALYTICS_SCREENS,
  ...PLAN_SCREENS,
};

export function show(name: string, dark: boolean): string[] {
  seed(400);
  document.documentElement.classList.toggle("dark", dark);
  roomsView.set({ selected: "r1", tab: "chat" });
  preparePlanScreen(name, dark);
  mount(SCREENS[name]());
  return Object.keys(SCREENS);
}

const frame = () => new Promise<number>((r) => requestAnimationFrame(r));

// Opening a large room, scrolling it and receiving live messages.
export async function roomBench(count: number, liveEvents: number, liveSeconds: number) {
  seed(count);
  document.documentElement.classList.remove("dark");
  const longTasks: number[] = [];
  const observer =
    typeof PerformanceObserver === "function" && PerformanceObserver.supportedEntryTypes?.includes("longtask")
      ? new PerformanceObserver((l) => l.getEntries().forEach((e) => longTasks.push(e.duration)))
      : null;
  observer?.observe({ type: "longtask", buffered: false });
  // The rooms screen shows another room; the large room's data is in the cache.
  applyEvents([{ peer: "human/default", kind: { kind: "room_head_snapshot", profile: "default", snapshot: head() } }]);
  roomsView.set({ selected: "r3", tab: "chat" });
  flushSync(() => mount(<RoomsScreen />));
  await frame();
  await frame();
  // Opening the room: the switch runs as one task (render, measuring and
  // settling the rows); the first message is on screen at the next frame.
  let rowsMounted = 0;
  const rows = new MutationObserver((list) =>
    list.forEach((r) =>
      r.addedNodes.forEach((n) => {
        if (n instanceof HTMLElement)
          rowsMounted += n.matches("[data-message]") ? 1 : n.querySelectorAll("[data-message]").length;
      }),
    ),
  );
  rows.observe(document.getElementById("bench-host")!, { childList: true, subtree: true });
  const monitor = taskMonitor();
  await new Promise((r) => setTimeout(r, 50));
  monitor.take();
  const t0 = performance.now();
  flushSync(() => roomsView.set({ selected: "r1" }));
  const openTaskMs = performance.now() - t0;
  const shown = !!document.querySelector("[data-message]");
  await frame();
  const firstMessageMs = performance.now() - t0;
  rows.disconnect();
  // What the opening set off (loading the fresh head, participants) settles.
  await new Promise((r) => setTimeout(r, 400));
  const openStretches = monitor.take();

  // Scroll from the end to the top and back in steps, one step per frame; each
  // step's own work (the scroll handler's render and measuring) is timed alone.
  const list = document.querySelector<HTMLElement>(".vlist")!;
  const gaps: number[] = [];
  const scrollTasks: number[] = [];
  let last = await frame();
  for (let pass = 0; pass < 2; pass++)
    for (let y = list.scrollHeight; y >= 0; y -= 900) {
      const s0 = performance.now();
      flushSync(() => {
        list.scrollTop = pass ? list.scrollHeight - y : y;
        list.dispatchEvent(new Event("scroll"));
      });
      scrollTasks.push(performance.now() - s0);
      const now = await frame();
      gaps.push(now - last);
      last = now;
    }

  const scrollStretches = monitor.take();
  // Live messages while the reader is at the end.
  flushSync(() => {
    list.scrollTop = list.scrollHeight;
    list.dispatchEvent(new Event("scroll"));
  });
  await frame();
  const liveTasks: number[] = [];
  const push = eventBatcher({
    apply: (batch) => {
      const s0 = performance.now();
      flushSync(() => applyEvents(batch));
      liveTasks.push(performance.now() - s0);
    },
    schedule: (flush) => requestAnimationFrame(flush),
    overflow: (backlog) => backlog, // the whole stream is measured
  });
  const liveGaps: number[] = [];
  let sent = 0;
  const started = performance.now();
  let running = true;
  const tick = (now: number) => {
    liveGaps.push(now - last);
    last = now;
    if (running) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  await new Promise<void>((done) => {
    const timer = setInterval(() => {
      const due = Math.floor(((performance.now() - started) / 1000 / liveSeconds) * liveEvents);
      while (sent < due && sent < liveEvents) {
        const m = message(count + sent++);
        push({ peer: "human/default", kind: { kind: "room_message", chat_id: "r1", message: m } });
      }
      if (sent >= liveEvents) {
        clearInterval(timer);
        done();
      }
    }, 10);
  });
  await new Promise((r) => setTimeout(r, 200));
  running = false;
  const liveStretches = monitor.stop();
  observer?.disconnect();
  const atEnd = list.scrollHeight - list.scrollTop - list.clientHeight <= 24;
  const sorted = (v: number[]) => [...v].sort((a, b) => a - b);
  // How fast this machine runs plain script right now: a loaded machine scales every figure.
  const c0 = performance.now();
  let x = 0;
  for (let i = 0; i < 3e7; i++) x += i;
  const calibrationMs = performance.now() - c0 + (x < 0 ? 1 : 0);
  return {
    messagesInRoom: count,
    messagesInView: daemonCache.get().roomMessagesByChat.r1?.length ?? 0,
    rowsRendered: document.querySelectorAll("[data-message]").length,
    firstMessageMs,
    openTaskMs,
    shownAfterOpenTask: shown,
    rowsMountedOnOpen: rowsMounted,
    longTaskApi: !!observer,
    longTasksOver50ms: longTasks.filter((d) => d > 50).length,
    scrollFrames: gaps.length,
    worstScrollFrameMs: sorted(gaps).at(-1),
    scrollFramesOver50ms: gaps.filter((g) => g > 50).length,
    worstScrollTaskMs: sorted(scrollTasks).at(-1),
    scrollTasksOver50ms: scrollTasks.filter((t) => t > 50).length,
    liveBatches: liveTasks.length,
    worstLiveTaskMs: sorted(liveTasks).at(-1),
    liveTasksOver50ms: liveTasks.filter((t) => t > 50).length,
    liveEvents: sent,
    liveFrames: liveGaps.length,
    worstLiveFrameMs: sorted(liveGaps).at(-1),
    liveFramesOver50ms: liveGaps.filter((g) => g > 50).length,
    followedTheEnd: atEnd,
    calibrationMs,
    worstOpenStretchMs: worst(openStretches),
    openStretchesOver50ms: over(openStretches),
    worstScrollStretchMs: worst(scrollStretches),
    scrollStretchesOver50ms: over(scrollStretches),
    worstLiveStretchMs: worst(liveStretches),
    liveStretchesOver50ms: over(liveStretches),
  };
}

(window as unknown as { __zelScreens: unknown }).__zelScreens = {
  show,
  roomBench,
  analyticsBench,
  archBench,
  ready: (name: string) => ANALYTICS_READY[name]?.() ?? PLAN_READY[name]?.() ?? true,
};
