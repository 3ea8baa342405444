// Attaching a plan file to a room: what a drop holds, the file's kind, the
// recent plans and folder plans kept in local storage, the folder's other
// rooms that inherit the plan, and the wording of read failures.

import type { RoomOrg, RoomPlan } from "../../../bindings";

export type PlanFileKind = "markdown" | "diagram";
export interface PlanFile {
  path: string;
  kind: PlanFileKind;
  name: string;
}
export interface RecentPlan {
  path: string;
  kind: PlanFileKind;
  name: string;
  at: number;
}

export const RECENT_LIMIT = 5;

export function fileName(path: string): string {
  return path.split(/[\\/]/).filter(Boolean).pop() ?? path;
}

export function kindOf(path: string): PlanFileKind | null {
  const lower = path.toLowerCase();
  if (lower.endsWith(".md") || lower.endsWith(".markdown")) return "markdown";
  if (lower.endsWith(".json")) return "diagram";
  return null;
}

// A drop must hold exactly one markdown or diagram file.
export function classifyDrop(paths: string[]): { ok: true; file: PlanFile } | { ok: false; error: string } {
  if (!paths.length) return { ok: false, error: "No file was dropped." };
  if (paths.length > 1) return { ok: false, error: "Drop a single plan (.md) or diagram (.json) file." };
  const kind = kindOf(paths[0]);
  if (!kind)
    return { ok: false, error: "Drop a markdown plan (.md) or an arch diagram (.json) — or use the CLI below." };
  return { ok: true, file: { path: paths[0], kind, name: fileName(paths[0]) } };
}

// The local paths of a drop's file:// URIs.
export function droppedPaths(uriList: string): string[] {
  return uriList
    .split(/\r?\n/)
    .map((u) => u.trim())
    .filter((u) => u.startsWith("file://"))
    .flatMap((u) => {
      try {
        return [decodeURIComponent(new URL(u).pathname)];
      } catch {
        return [];
      }
    });
}

export function attachErrorText(error: string, path?: string): string {
  const lower = error.toLowerCase();
  const where = path ? ` Last known location: ${path}` : "";
  if (lower.includes("os error 2") || lower.includes("no such file"))
    return `This plan file can’t be found. It may have been moved, renamed, or deleted.${where}`;
  if (lower.includes("os error 13") || lower.includes("permission denied"))
    return `This plan file can’t be opened — you don’t have permission to read it.${where}`;
  return error;
}

export function storageKey(base: string, profile: string): string {
  return profile && profile !== "default" ? `${base}:${profile}` : base;
}

function read<T>(key: string, fallback: T): T {
  try {
    const raw = localStorage.getItem(key);
    return raw ? (JSON.parse(raw) as T) : fallback;
  } catch {
    return fallback;
  }
}
function write(key: string, value: unknown): void {
  try {
    localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // Remembering is a convenience; the attach itself stands.
  }
}

export function recentPlans(profile: string): RecentPlan[] {
  const list = read<unknown>(storageKey("zel.recentPlans.v1", profile), []);
  return Array.isArray(list)
    ? list.filter(
        (r): r is RecentPlan => !!r && typeof r.path === "string" && (r.kind === "markdown" || r.kind === "diagram"),
      )
    : [];
}

export function withRecent(list: RecentPlan[], file: PlanFile, at: number): RecentPlan[] {
  return [{ path: file.path, kind: file.kind, name: file.name, at }, ...list.filter((r) => r.path !== file.path)].slice(
    0,
    RECENT_LIMIT,
  );
}

export function rememberRecent(profile: string, file: PlanFile, at = Date.now()): void {
  write(storageKey("zel.recentPlans.v1", profile), withRecent(recentPlans(profile), file, at));
}

type FolderPlans = Record<string, { path: string; kind: PlanFileKind }>;
type Applied = Record<string, string[]>;

export const folderPlans = (profile: string) => read<FolderPlans>(storageKey("zel.folderPlans.v1", profile), {});
const applied = (profile: string) => read<Applied>(storageKey("zel.folderPlanApplied.v1", profile), {});

export interface AttachDeps {
  setPlan: (profile: string, chat: string, path: string, label: string) => Promise<RoomPlan>;
  setDiagramFromPath: (profile: string, chat: string, path: string, label: string) => Promise<RoomPlan>;
  roomPlan: (chat: string) => Promise<RoomPlan>;
}

export function attachOne(deps: AttachDeps, profile: string, chat: string, file: PlanFile): Promise<RoomPlan> {
  return file.kind === "markdown"
    ? deps.setPlan(profile, chat, file.path, "")
    : deps.setDiagramFromPath(profile, chat, file.path, "");
}

export const folderOf = (org: RoomOrg, chat: string): string | null => org.assignments[chat] ?? null;

// Attaches the file to the room; when the room sits in a folder, the file
// becomes the folder's plan and goes to every other room of the folder that
// has no plan and has not received it before. Those failures are skipped.
export async function attachPlan(
  deps: AttachDeps,
  profile: string,
  chat: string,
  file: PlanFile,
  org: RoomOrg,
): Promise<{ plan: RoomPlan; inherited: string[] }> {
  const plan = await attachOne(deps, profile, chat, file);
  rememberRecent(profile, file);
  const folder = folderOf(org, chat);
  if (!folder) return { plan, inherited: [] };
  const plans = folderPlans(profile);
  const done = applied(profile);
  // A new folder plan starts a new list of rooms that received it.
  const received = plans[folder]?.path === file.path ? new Set(done[folder] ?? []) : new Set<string>();
  plans[folder] = { path: file.path, kind: file.kind };
  write(storageKey("zel.folderPlans.v1", profile), plans);
  const others = Object.entries(org.assignments)
    .filter(([room, f]) => f === folder && room !== chat && !received.has(room))
    .map(([room]) => room);
  const inherited: string[] = [];
  for (const room of others) {
    try {
      const current = await deps.roomPlan(room);
      if (current.source) continue;
      await attachOne(deps, profile, room, file);
      received.add(room);
      inherited.push(room);
    } catch {
      // That room keeps what it had.
    }
  }
  write(storageKey("zel.folderPlanApplied.v1", profile), { ...done, [folder]: [...received] });
  return { plan, inherited };
}

// The folder whose plan this room shows because it received it from the folder.
export function inheritedFrom(
  profile: string,
  org: RoomOrg,
  chat: string,
  plan: RoomPlan | null | undefined,
): string | null {
  const folder = folderOf(org, chat);
  if (!folder || !plan?.source) return null;
  const fp = folderPlans(profile)[folder];
  if (!fp || (fp.path !== plan.source.raw && fp.path !== plan.source.canonical)) return null;
  return (applied(profile)[folder] ?? []).includes(chat) ? folder : null;
}

// Clears the folder's plan from every room of the folder that shows it.
export async function removeFolderPlan(
  deps: AttachDeps & { clearPlan: (profile: string, chat: string) => Promise<RoomPlan> },
  profile: string,
  org: RoomOrg,
  folder: string,
): Promise<void> {
  const fp = folderPlans(profile)[folder];
  const rooms = Object.entries(org.assignments)
    .filter(([, f]) => f === folder)
    .map(([room]) => room);
  for (const room of rooms) {
    try {
      const current = await deps.roomPlan(room);
      if (fp && current.source && (current.source.raw === fp.path || current.source.canonical === fp.path))
        await deps.clearPlan(profile, room);
    } catch {
      // Skipped: that room keeps its plan.
    }
  }
  const plans = folderPlans(profile);
  delete plans[folder];
  write(storageKey("zel.folderPlans.v1", profile), plans);
  const done = applied(profile);
  delete done[folder];
  write(storageKey("zel.folderPlanApplied.v1", profile), done);
}
