// What Sonar shows of the people, agents and teams other installations
// advertise on the local network: summaries, relative last-seen labels and
// team lines. Every figure is a count or a state, never content.

import type { DiscoveredTeam, DiscoveredUser, DiscoverySnapshot } from "../../bindings";
import { formatMoney, formatRelative } from "../shared/format/format";

export const REFRESH_MS = 5_000;

export const isWorking = (a: { activity: { kind: string } }) => a.activity.kind !== "idle";

export const costText = (usd: number) => (Number.isFinite(usd) && usd > 0 ? formatMoney(usd) : "");

// Teams are shared rooms: the same room seen through two people is one team.
export function teamsOf(users: DiscoveredUser[]): DiscoveredTeam[] {
  const byChat = new Map<string, DiscoveredTeam>();
  for (const u of users) for (const t of u.teams) if (!byChat.has(String(t.chat_id))) byChat.set(String(t.chat_id), t);
  return [...byChat.values()];
}

export function summary(snapshot: DiscoverySnapshot | null): string {
  const users = snapshot?.users ?? [];
  const agents = users.flatMap((u) => u.agents);
  const teams = teamsOf(users);
  const cost = agents.reduce((sum, a) => sum + (Number.isFinite(a.cost) && a.cost > 0 ? a.cost : 0), 0);
  const base = `${users.length} people · ${agents.length} agents · ${agents.filter(isWorking).length} working · ${teams.length} teams`;
  return cost > 0 ? `${base} · ${formatMoney(cost)} total` : base;
}

export function displayName(u: DiscoveredUser): string {
  return u.display_name || u.owner_handle;
}

export function agentsLine(u: DiscoveredUser): string {
  const n = u.agents.length;
  const working = u.agents.filter(isWorking).length;
  return `${n} agent${n === 1 ? "" : "s"}${working ? ` · ${working} working` : ""}`;
}

export function lastSeen(ms: number, now: number): string {
  if (!ms || !Number.isFinite(ms)) return "never";
  return formatRelative(Math.min(ms, now), now);
}

export function membersText(members: string[]): string {
  if (!members.length) return "No members visible.";
  const shown = members.slice(0, 2).join(", ");
  return members.length > 2 ? `${shown} +${members.length - 2}` : shown;
}

export function taskText(t: { pending: number; in_progress: number; completed: number }): string {
  const total = t.pending + t.in_progress + t.completed;
  return total ? ` · ${t.completed}/${total} done` : "";
}

export function activityText(a: { kind: string; name?: string }): string {
  switch (a.kind) {
    case "idle":
      return "Idle";
    case "thinking":
      return "Thinking";
    case "tool":
      return a.name ? `Using ${a.name}` : "Using a tool";
    case "notifying":
      return "Waiting for a person";
    default:
      return "Active";
  }
}

// The sidebar's Sonar dot: the discoverable switch as the General settings show
// it (the snapshot, unless policy fixes it) and whether multicast gets through.
// With the daemon out of reach nobody can tell, and the dot says so.
export type SonarDot = { tone: "on" | "warn" | "off"; label: string };
export const SONAR_OFFLINE = "Discovery unknown — daemon offline";

export function sonarDot(
  snapshot: DiscoverySnapshot | null,
  discoverable: (current: boolean) => boolean,
  offline = false,
): SonarDot | null {
  if (!snapshot) return null;
  if (offline) return { tone: "off", label: SONAR_OFFLINE };
  if (!discoverable(snapshot.discoverable)) return { tone: "off", label: "Discovery off" };
  if (snapshot.multicast === "blocked")
    return { tone: "warn", label: "Discovery on — multicast blocked on this machine" };
  return { tone: "on", label: "Discovery on" };
}
