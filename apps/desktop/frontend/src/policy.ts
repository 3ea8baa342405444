// Administrator screen policy, read from the managed settings.

import type { ManagedSettingsStatusView } from "./bindings";
import { api, errorText } from "./api";
import { createStore } from "./store";

export const SCREENS = [
  "overview",
  "agents",
  "chat",
  "dashboard",
  "nearby",
  "contacts",
  "sessions",
  "inbox",
  "documentation",
] as const;
export type Screen = (typeof SCREENS)[number];

export const SCREEN_KEYS: Record<Screen, string> = {
  overview: "screen.home.enabled",
  inbox: "screen.inbox.enabled",
  chat: "screen.rooms.enabled",
  dashboard: "screen.analytics.enabled",
  sessions: "screen.sessions.enabled",
  agents: "screen.agents.enabled",
  nearby: "screen.sonar.enabled",
  contacts: "screen.contacts.enabled",
  documentation: "screen.documentation.enabled",
};

export const POLICY_KEYS = {
  server: "server.base_url",
  experiments: "experiments.enabled",
  updates: "updates.enabled",
  updateRing: "updates.ring",
  analytics: "analytics.product.enabled",
  discovery: "discovery.lan.enabled",
  roomTitles: "discovery.lan.room_titles.enabled",
  cost: "discovery.lan.cost.enabled",
  runtimeSettings: "screen.settings.runtime.enabled",
  learn: "screen.settings.learn.enabled",
} as const;

export const SOURCE_LABELS: Record<string, string> = {
  windowsMachinePolicy: "Administrator policy",
  macOsManagedPreference: "Administrator policy",
  linuxMachinePolicy: "Administrator policy",
  userConfigurationFile: "User configuration file",
  localOnPrem: "Local server configuration",
  userPreference: "User preference",
  developmentEnvironment: "Development configuration",
  compiledCloud: "Orvo Cloud default",
};

// The view's record is not described yet: read it as loosely shaped data.
interface SettingEntry {
  effectiveValue?: unknown;
  source?: string;
  locked?: boolean;
}
type Values = Record<string, SettingEntry | undefined>;

export const managedSettings = createStore({
  status: null as ManagedSettingsStatusView | null,
  hydrated: false,
  error: null as string | null,
});

function values(status: unknown): Values {
  const v = status && typeof status === "object" ? (status as { values?: unknown }).values : undefined;
  return v && typeof v === "object" ? (v as Values) : {};
}

export function setting(status: unknown, key: string): SettingEntry | undefined {
  return values(status)[key];
}

export function booleanSetting(status: unknown, key: string, fallback: boolean): boolean {
  const v = setting(status, key)?.effectiveValue;
  return typeof v === "boolean" ? v : fallback;
}

export function enabledScreens(status: unknown): Screen[] {
  const on = SCREENS.filter((s) => setting(status, SCREEN_KEYS[s])?.effectiveValue !== false);
  return on.length ? on : ["overview"];
}

export function resolveScreen(status: unknown, requested: Screen): Screen {
  const on = enabledScreens(status);
  return on.includes(requested) ? requested : on[0];
}

export async function hydrateManagedSettings(): Promise<void> {
  try {
    const status = await api.managedSettingsStatus();
    managedSettings.set({ status, hydrated: true, error: null });
  } catch (e) {
    managedSettings.set({ hydrated: true, error: errorText(e) });
  }
}

// The server the user is shown: only one an administrator or a local
// configuration chose, with whether the user may edit it.
export function shownServer(status: unknown): { host: string; source: string; editable: boolean } | null {
  const entry = setting(status, POLICY_KEYS.server);
  const value = entry?.effectiveValue;
  const source = entry?.source ?? "";
  if (typeof value !== "string" || ["compiledCloud", "developmentEnvironment", "userPreference"].includes(source))
    return null;
  try {
    const host = new URL(value).host;
    return host ? { host, source, editable: source === "localOnPrem" && !entry?.locked } : null;
  } catch {
    return null;
  }
}
