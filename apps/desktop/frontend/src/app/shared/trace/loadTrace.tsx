// Load traces: how long a section change, a room opening or an area took to
// render (commit) and to reach the screen (paint, two animation frames
// later), with optional named spans. Each is logged as one "[perf] load" line
// and the last 100 are kept for inspection.

import { useEffect } from "react";
import { logToDesktop } from "../../../shellWindow";

export type TraceTarget =
  | { kind: "section"; from: string; to: string }
  | { kind: "room"; room: "human" | "agent" | "unknown" }
  | { kind: "area"; name: string };

export interface LoadTrace {
  id: number;
  target: TraceTarget;
  start: number;
  commit: number | null;
  paint: number | null;
  cancelled: boolean;
  spans: { name: string; start: number; end: number | null }[];
}

const KEEP = 100;
const recent: LoadTrace[] = [];
// The trace of each slot ("section", "room", "area:<name>") that has not painted yet.
const open = new Map<string, LoadTrace>();
let nextId = 1;

let now: () => number = () => performance.now();
let nextFrame: (run: () => void) => void = (run) => requestAnimationFrame(() => run());

// Tests drive the clock and the frames.
export function setTraceClock(clock: () => number, frame: (run: () => void) => void): void {
  now = clock;
  nextFrame = frame;
}

export function targetText(t: TraceTarget): string {
  if (t.kind === "section") return `section:${t.from}->${t.to}`;
  if (t.kind === "room") return `room:${t.room}`;
  return `area:${t.name}`;
}

const ms = (from: number, to: number | null) => (to === null ? "pending" : String(Math.round(to - from)));

export function traceLine(t: LoadTrace): string {
  let line = `[perf] load id=${t.id} target=${targetText(t.target)} commit=${ms(t.start, t.commit)} paint=${ms(t.start, t.paint)} cancelled=${t.cancelled}`;
  if (t.spans.length) line += ` spans=${t.spans.map((s) => `${s.name}=${ms(s.start, s.end)}`).join(",")}`;
  return line;
}

const log = (t: LoadTrace) => logToDesktop("info", traceLine(t));

function slotOf(t: TraceTarget): string {
  return t.kind === "area" ? `area:${t.name}` : t.kind;
}

// Starts a trace; a newer change of the same slot cancels the one still open.
export function startTrace(target: TraceTarget): LoadTrace {
  const slot = slotOf(target);
  const previous = open.get(slot);
  if (previous) {
    previous.cancelled = true;
    log(previous);
  }
  const trace: LoadTrace = {
    id: nextId++,
    target,
    start: now(),
    commit: null,
    paint: null,
    cancelled: false,
    spans: [],
  };
  open.set(slot, trace);
  recent.push(trace);
  if (recent.length > KEEP) recent.splice(0, recent.length - KEEP);
  return trace;
}

// The view of `slot` has rendered: the open trace is committed now and painted
// two frames later, when it is logged.
export function commitTrace(slot: string): void {
  const trace = open.get(slot);
  if (!trace || trace.commit !== null) return;
  trace.commit = now();
  nextFrame(() =>
    nextFrame(() => {
      if (trace.cancelled) return;
      trace.paint = now();
      if (open.get(slot) === trace) open.delete(slot);
      log(trace);
    }),
  );
}

// Rendered at the end of a traced view: its first commit commits the slot's trace.
export function TraceCommit({ slot }: { slot: string }): null {
  useEffect(() => commitTrace(slot), [slot]);
  return null;
}

export function startSpan(trace: LoadTrace, name: string): void {
  trace.spans.push({ name, start: now(), end: null });
}

export function endSpan(trace: LoadTrace, name: string): void {
  const span = trace.spans.find((s) => s.name === name && s.end === null);
  if (!span) return;
  span.end = now();
  log(trace);
}

export function recentTraces(): readonly LoadTrace[] {
  return recent;
}

export function resetTraces(): void {
  recent.length = 0;
  open.clear();
  nextId = 1;
}
