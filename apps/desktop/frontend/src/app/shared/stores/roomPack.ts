// A room's model made again in one go, as its reader leaves it.
//
// The engine never moves what it allocated. The copies a room keeps were made
// one page of a read, or one batch of a flood, at a time, among that read's
// and that flood's garbage, and each copy keeps the pages of the engine's heap
// it was made on: 2,000 kept copies (about 1 MiB) held some 40 MiB after a
// read of 20,000 messages. Copied at once, the room sits in a few pages, and
// once the old copies are collected their pages go back to the system. The
// copy keeps what the model shares within itself.
import type { RoomModel } from "./roomRecords";

export const packed = (m: RoomModel): RoomModel => structuredClone(m);

declare global {
  interface Window {
    // Offered by the desktop's module in the page process.
    __zelRelease?: () => void;
  }
}

// What a room left held is garbage then, and an idle page keeps such garbage
// for minutes. What the left room's view and reads held goes within seconds
// of the leave, not always within the first few: the page process is asked to
// give back what it let go once the reader has settled where they went, and
// once more half a minute on (it gives back only while it holds much), for
// every room left meanwhile.
export const RELEASE_AFTER_MS = [5000, 30000];
let releasing: ReturnType<typeof setTimeout>[] = [];

export function releaseSoon(): void {
  if (typeof window === "undefined" || !window.__zelRelease) return;
  for (const timer of releasing) clearTimeout(timer);
  releasing = RELEASE_AFTER_MS.map((after) => setTimeout(() => window.__zelRelease?.(), after));
}

// A room on screen is made again in one go once a flood into it has settled:
// a window's worth of new messages, then none for FLOOD_SETTLED_MS. Its
// copies were made among the flood's garbage as much as a long read's.
export const FLOOD_SETTLED_MS = 10_000;
export const PACK_AFTER = 1000;
const flooding = new Map<string, { count: number; timer: ReturnType<typeof setTimeout> }>();

// A room opened or left counts from nothing (one left is made again as it goes).
export function floodEnds(chat: string): void {
  const held = flooding.get(chat);
  if (held) clearTimeout(held.timer);
  flooding.delete(chat);
}

export function arrived(chat: string, count: number, settle: (chat: string) => void): void {
  const held = flooding.get(chat);
  if (held) clearTimeout(held.timer);
  const total = (held?.count ?? 0) + count;
  const timer = setTimeout(() => {
    flooding.delete(chat);
    if (total >= PACK_AFTER) settle(chat);
  }, FLOOD_SETTLED_MS);
  flooding.set(chat, { count: total, timer });
}
