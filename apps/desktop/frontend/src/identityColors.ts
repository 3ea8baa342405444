// Stable avatar colours per identity, shared by every window through local storage.

export const AVATAR_COLOURS = 17;
const ASSIGNED_KEY = "zel.identityColors.v1";
const OVERRIDES_KEY = "zel.identityColors.overrides.v1";

let assigned = new Map<string, number>();
let overrides = new Map<string, number>();
let writeScheduled = false;

const valid = (n: unknown): n is number => Number.isInteger(n) && (n as number) >= 0 && (n as number) < AVATAR_COLOURS;

function load(key: string): Map<string, number> {
  const out = new Map<string, number>();
  try {
    const raw: unknown = JSON.parse(localStorage.getItem(key) ?? "{}");
    if (raw && typeof raw === "object")
      for (const [id, n] of Object.entries(raw as Record<string, unknown>)) if (valid(n)) out.set(id, n);
  } catch {
    // A broken entry is dropped; colours are reassigned.
  }
  return out;
}

export function loadIdentityColours(): void {
  assigned = load(ASSIGNED_KEY);
  overrides = load(OVERRIDES_KEY);
}

function scheduleWrite(): void {
  if (writeScheduled) return;
  writeScheduled = true;
  queueMicrotask(() => {
    writeScheduled = false;
    try {
      localStorage.setItem(ASSIGNED_KEY, JSON.stringify(Object.fromEntries(assigned)));
    } catch {
      // Ignored: the assignment holds for this session.
    }
  });
}

export function identityColourIndex(identity: string): number {
  if (!identity) return 0;
  const o = overrides.get(identity);
  if (o !== undefined && valid(o)) return o;
  const a = assigned.get(identity);
  if (a !== undefined) return a;
  const uses = new Array<number>(AVATAR_COLOURS).fill(0);
  for (const n of assigned.values()) uses[n]++;
  for (const n of overrides.values()) uses[n]++;
  let best = 0;
  for (let i = 1; i < AVATAR_COLOURS; i++) if (uses[i] < uses[best]) best = i;
  assigned.set(identity, best);
  scheduleWrite();
  return best;
}

// An agent's identity, the key of its colour on every screen: the service's
// agent id (what rooms, messages and charts know it by), else its peer key.
export function agentIdentity(agentId: string, peerKey: string): string {
  return agentId || peerKey;
}

export function identityColourClass(identity: string): string {
  return `bg-avatar-${identityColourIndex(identity) + 1}`;
}

// A fixed colour for a text (chart series): the string hash modulo the palette.
export function fixedColourIndex(text: string, palette: number): number {
  let h = 0;
  for (let i = 0; i < text.length; i++) h = (text.charCodeAt(i) + ((h << 5) - h)) | 0;
  return Math.abs(h) % palette;
}
