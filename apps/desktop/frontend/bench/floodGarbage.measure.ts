// Garbage the page's store makes per 1,000 flooded messages, by the function that allocates it:
// a room open at its head takes a flood of live messages in the intake's batches, under the
// engine's sampling heap profiler (collected objects counted). Prints; judges nothing.
import { it } from "vitest";
import { installFakeShell } from "../src/test/fakeShell";
import { applyEvents, daemonCache, resetDaemonCache } from "../src/app/shared/stores/daemonCache";
import { hydrateRoomMessages } from "../src/app/shared/stores/roomMessages";
import { sampledAllocations, type AllocationNode } from "../src/test/allocations";

const at = (i: number) => new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString();
const msg = (i: number) => ({
  id: `c-flood1-${String(i).padStart(7, "0")}`,
  chat_id: "c-flood1",
  content: `c-flood1 flood ${i}`,
  message_type: "text",
  sender_id: "u-grace",
  sender_name: "Grace Hopper",
  sender_type: "user",
  inserted_at: at(i),
  updated_at: "",
});
const event = (i: number) => ({
  peer: "human/work",
  kind: { kind: "room_message", chat_id: "c-flood1", message: msg(i) },
});

it("measures", async () => {
  const N = Number(process.env.FLOOD ?? 20000);
  resetDaemonCache();
  const shell = installFakeShell();
  const head = () => ({
    chat_id: "c-flood1",
    messages: Array.from({ length: 100 }, (_, i) => msg(i)),
    next_cursor: null,
    has_more: false,
    account_instance: "acct",
    last_included_mutation_sequence: 0,
    recovery: { state: "idle" },
  });
  shell.answer("room_message_snapshot", head);
  shell.answer("refresh_room_messages", head);
  daemonCache.set({
    whoamiByProfile: { work: "u-ada" },
    rooms: [{ id: "c-flood1", title: "Flooded", task_id: "", updated_at: "", last_message_at: null } as never],
  });
  await hydrateRoomMessages("c-flood1", "work");
  // Warm up, then measure.
  let n = 100;
  const flood = (count: number) => {
    for (let k = 0; k < count; k += 50) {
      applyEvents(Array.from({ length: 50 }, () => event(n++)));
    }
  };
  flood(5000);
  const events0 = Array.from({ length: N }, (_, i) => event(n + i)); // the events themselves are not the page's garbage
  let took = 0;
  const sampled = await sampledAllocations(() => {
    const t0 = performance.now();
    for (let k = 0; k < N; k += 50) applyEvents(events0.slice(k, k + 50));
    took = performance.now() - t0;
  }, 4096);
  n += N;
  const by = new Map<string, number>();
  const chains = new Map<string, number>();
  let total = 0;
  const walk = (node: AllocationNode, path: string[]) => {
    const f = node.callFrame;
    const name = `${f.functionName || "(anon)"} ${f.url.split("/").slice(-1)[0]}:${f.lineNumber + 1}:${(f as { columnNumber?: number }).columnNumber ?? 0}`;
    if (node.selfSize) {
      // Attribute to the innermost frame of our own source.
      const own = [...path, name].reverse().find((p) => /\.tsx?:/.test(p) && !p.includes("measure.ts")) ?? name;
      by.set(own, (by.get(own) ?? 0) + node.selfSize);
      const chain = [...path, name]
        .filter((p) => /\.tsx?:/.test(p))
        .slice(-4)
        .join(" < ");
      chains.set(chain, (chains.get(chain) ?? 0) + node.selfSize);
      total += node.selfSize;
    }
    for (const c of node.children) walk(c, [...path, name]);
  };
  walk(sampled, []);
  const per = (b: number) => (b / (N / 1000) / 2 ** 20).toFixed(2);
  console.log(`allocated per 1,000 flooded messages: ${per(total)} MiB (${N} messages, ${took.toFixed(0)} ms)`);
  for (const [k, v] of [...by].sort((a, b) => b[1] - a[1]).slice(0, 25))
    console.log(`  ${per(v).padStart(6)} MiB  ${k}`);
  console.log("by call chain (innermost last):");
  for (const [k, v] of [...chains].sort((a, b) => b[1] - a[1]).slice(0, 12))
    console.log(`  ${per(v).padStart(6)} MiB  ${k}`);
  const st = daemonCache.get();
  console.log(
    "window",
    st.roomMessagesByChat["c-flood1"]?.length,
    "arrivals",
    st.roomArrivalsByChat["c-flood1"]?.count,
  );
}, 600_000);

// The same flood into the room on screen: its list, its rows and the announcer of its arrivals
// drawn as the intake applies a frame's batches (four of 50), by the source file that allocates.
it("measures the room on screen", async () => {
  const { resetRoom, roomDaemon, showRoom, roomMessage } = await import("../src/test/roomView");
  const { act } = await import("@testing-library/react");
  const N = Number(process.env.FLOOD ?? 20000) / 4;
  resetRoom();
  const shell = roomDaemon([
    { id: "me", handle: null, name: "Ana", kind: "user", role: "owner", status: "", room_service: null },
    { id: "agent-1", handle: "@b", name: "Builder", kind: "agent", role: "member", status: "", room_service: null },
  ]);
  const snapshot = () => ({
    chat_id: "r1",
    messages: Array.from({ length: 100 }, (_, i) => roomMessage(i)),
    next_cursor: null,
    has_more: false,
    account_instance: "acct",
    last_included_mutation_sequence: 0,
    recovery: { state: "idle" },
  });
  shell.answer("room_message_snapshot", snapshot);
  shell.answer("refresh_room_messages", snapshot);
  await showRoom();
  let n = 100;
  const live = () => ({
    peer: "human/default",
    kind: { kind: "room_message", chat_id: "r1", message: roomMessage(n++, { content: `r1 flood ${n}` }) },
  });
  const frame = async () =>
    act(async () => {
      for (let k = 0; k < 4; k++) applyEvents(Array.from({ length: 50 }, live));
    });
  for (let i = 0; i < 2000 / 200; i++) await frame();
  const sampled = await sampledAllocations(async () => {
    for (let i = 0; i < N / 200; i++) await frame();
  }, 4096);
  const byFile = new Map<string, number>();
  const chains = new Map<string, number>();
  let total = 0;
  const walk = (node: AllocationNode, path: string[]) => {
    const url = node.callFrame.url;
    const file = (url.includes("/src/") ? url.split("/src/")[1] : url.split("/").slice(-1)[0]) || "(engine)";
    if (node.selfSize) {
      const own = [...path, file].reverse().find((f) => /^app\/.*\.tsx?$/.test(f)) ?? file;
      byFile.set(own, (byFile.get(own) ?? 0) + node.selfSize);
      if (process.env.CHAINS && own === file) {
        const c = [...path, `${file}:${node.callFrame.functionName}`].slice(-8).join(" < ");
        chains.set(c, (chains.get(c) ?? 0) + node.selfSize);
      }
      total += node.selfSize;
    }
    for (const c of node.children) walk(c, [...path, file]);
  };
  walk(sampled, []);
  const per = (b: number) => (b / (N / 1000) / 2 ** 20).toFixed(2);
  console.log(`the room on screen: allocated per 1,000 flooded messages ${per(total)} MiB (${N} messages)`);
  for (const [k, v] of [...byFile].sort((a, b) => b[1] - a[1]).slice(0, 16))
    console.log(`  ${per(v).padStart(6)} MiB  ${k}`);
  for (const [k, v] of [...chains].sort((a, b) => b[1] - a[1]).slice(0, 8)) console.log(`  ${per(v)} MiB  ${k}`);
}, 600_000);
