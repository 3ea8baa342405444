// What the main window has told a screen reader of things that stand (the
// Inbox items heard, the badges' counts, the newer release), kept so that the
// page the shell loads again after its page process died tells none of it
// again: only what changed while no page listened. Written as it is told;
// read only after such a reload (an ordinary start has told nothing yet).

import { reloadedAfterCrash } from "../../../bridge";

export const TOLD_KEY = "zel.mainWindow.told.v1";
// Inbox item ids kept, the newest.
export const TOLD_ITEMS = 500;

export interface Told {
  // The profile whose Inbox the items and the Inbox count are of.
  profile?: string;
  items?: string[];
  inbox?: number | null;
  contacts?: number | null;
  // The release the update notice told of.
  release?: string;
}

function read(): Told {
  try {
    const v = JSON.parse(localStorage.getItem(TOLD_KEY) ?? "null");
    if (!v || typeof v !== "object") return {};
    const count = (x: unknown) => (typeof x === "number" && Number.isFinite(x) ? x : null);
    return {
      profile: typeof v.profile === "string" ? v.profile : undefined,
      items: Array.isArray(v.items) ? v.items.filter((x: unknown) => typeof x === "string") : undefined,
      inbox: count(v.inbox),
      contacts: count(v.contacts),
      release: typeof v.release === "string" ? v.release : undefined,
    };
  } catch {
    return {};
  }
}

let before: Told | null = null;

// What the page before this one had told, when this page is the reload after its crash; else nothing
// (and what an earlier run kept is let go).
export function toldBefore(): Told {
  if (before) return before;
  before = reloadedAfterCrash() ? read() : {};
  if (!reloadedAfterCrash())
    try {
      localStorage.removeItem(TOLD_KEY);
    } catch {
      // storage denied: nothing was kept either
    }
  return before;
}

// What this page has told, added to what it has told so far.
export function keepTold(told: Told): void {
  toldBefore();
  try {
    const held = JSON.parse(localStorage.getItem(TOLD_KEY) ?? "{}") ?? {};
    const items = told.items?.slice(-TOLD_ITEMS);
    localStorage.setItem(TOLD_KEY, JSON.stringify({ ...held, ...told, ...(items ? { items } : {}) }));
  } catch {
    // storage denied: a crash reload then tells from scratch
  }
}

// For tests: forget what was read.
export function forgetToldBefore(): void {
  before = null;
}
