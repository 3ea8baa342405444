// Reading rooms' participant lists: at most PARTICIPANT_FETCHES at a time, the
// rooms on screen (foreground, newest first) before the others (background, in
// order); each list read once per account generation and participant refresh
// version, and read again when a participant event for the room came during
// the read.

import type { Participant } from "../../../bindings";
import { api } from "../../../api";
import { targetOf } from "../session/target";
import { loadGeneration, wholeCache } from "./cacheSlices";
import { roomsCache } from "./roomsCache";

export const PARTICIPANT_FETCHES = 4;
const TRIES = 3;
export type Priority = "foreground" | "background";

interface Job {
  key: string;
  chat: string;
  priority: Priority;
  read: () => Promise<Participant[]>;
  settle: { resolve: (list: Participant[]) => void; reject: (e: unknown) => void }[];
}

const waiting: Job[] = [];
const running = new Map<string, Promise<Participant[]>>();
const waitingByKey = new Map<string, Job>();
// Keys read under (generation, refresh version): not read again until either moves.
const done = new Set<string>();
let active = 0;

const memo = (key: string) => `${loadGeneration()}:${wholeCache.get().participantRefreshVersion}:${key}`;

function next(): Job | undefined {
  // The newest foreground ask first; background ones in the order they came.
  for (let i = waiting.length - 1; i >= 0; i--)
    if (waiting[i].priority === "foreground") return waiting.splice(i, 1)[0];
  return waiting.shift();
}

function pump(): void {
  while (active < PARTICIPANT_FETCHES && waiting.length) {
    const job = next()!;
    waitingByKey.delete(job.key);
    active++;
    const p = fetchJob(job).finally(() => {
      active = Math.max(0, active - 1);
      running.delete(job.key);
      pump();
    });
    running.set(job.key, p);
    p.then(
      (list) => job.settle.forEach((s) => s.resolve(list)),
      (e) => job.settle.forEach((s) => s.reject(e)),
    );
  }
}

async function fetchJob(job: Job): Promise<Participant[]> {
  const generation = loadGeneration();
  const stamp = memo(job.key);
  for (let attempt = 1; ; attempt++) {
    const events = wholeCache.get().participantVersionByChat[job.chat] ?? 0;
    const list = await job.read();
    if (generation !== loadGeneration()) return list;
    const changed = (wholeCache.get().participantVersionByChat[job.chat] ?? 0) !== events;
    if (changed && attempt < TRIES) continue;
    roomsCache.set((s) => ({
      participantsByChat: { ...s.participantsByChat, [job.chat]: list },
      participantSnapshotsHydrated: { ...s.participantSnapshotsHydrated, [job.chat]: true },
    }));
    done.add(stamp);
    return list;
  }
}

function schedule(
  key: string,
  chat: string,
  priority: Priority,
  read: () => Promise<Participant[]>,
  force: boolean,
): Promise<Participant[] | null> {
  if (!force && done.has(memo(key))) return Promise.resolve(null);
  const inFlight = running.get(key);
  if (inFlight) return inFlight;
  return new Promise<Participant[]>((resolve, reject) => {
    const held = waitingByKey.get(key);
    if (held) {
      held.settle.push({ resolve, reject });
      if (priority === "foreground" && held.priority === "background") {
        // Promoted: it now waits among the foreground asks, as the newest.
        waiting.splice(waiting.indexOf(held), 1);
        held.priority = "foreground";
        waiting.push(held);
      }
      return;
    }
    const job: Job = { key, chat, priority, read, settle: [{ resolve, reject }] };
    waiting.push(job);
    waitingByKey.set(key, job);
    pump();
  });
}

// A room's participants, read through the account; null when already read for
// this version (`force`: read anyway, as after the user changed them).
export function hydrateRoomParticipants(
  chat: string,
  profile: string,
  priority: Priority = "foreground",
  force = false,
): Promise<Participant[] | null> {
  return schedule(`room:${profile}:${chat}`, chat, priority, () => api.roomParticipants(profile, chat), force);
}

// An agent chat's participants, read through the agent that holds it.
export function hydrateAgentRoomParticipants(
  peer: string,
  chat: string,
  priority: Priority = "foreground",
): Promise<Participant[] | null> {
  return schedule(`agent:${peer}:${chat}`, chat, priority, () => api.participants(targetOf(peer), chat), false);
}

// Every list is read again: the views on screen ask at the new refresh version.
export function invalidateParticipantSnapshots(): void {
  done.clear();
  roomsCache.set((s) => ({
    participantSnapshotsHydrated: {},
    participantRefreshVersion: s.participantRefreshVersion + 1,
  }));
}

// For tests: nothing waiting, nothing remembered.
export function resetParticipantScheduler(): void {
  waiting.length = 0;
  waitingByKey.clear();
  running.clear();
  done.clear();
  active = 0;
}
