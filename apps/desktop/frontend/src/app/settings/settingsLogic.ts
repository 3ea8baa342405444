// Rules of the settings dialog that do not need React: which pages show, what
// policy locks, how preferences change, and the texts that follow results.

import type {
  CliInstall,
  CliUninstall,
  IntegrationSetupSnapshot,
  NotificationPreferences,
  NotificationPreferencesState,
  RuntimeDefaults,
  TaskNotificationMode,
  TerminalCliVerdict,
} from "../../bindings";
import { booleanSetting, POLICY_KEYS } from "../../policy";

export type SettingsPage =
  "account" | "general" | "integrations" | "notifications" | "runtime" | "logs" | "learn" | "experiments";

export const PAGE_LABELS: Record<SettingsPage, string> = {
  account: "Account",
  general: "General",
  integrations: "Integrations",
  notifications: "Notifications",
  runtime: "Runtime",
  logs: "Logs",
  learn: "Learn more",
  experiments: "Experiments",
};

// Account, General and Logs always show; the rest follow their policy key.
export function settingsPages(policy: unknown): SettingsPage[] {
  const learn = booleanSetting(policy, POLICY_KEYS.learn, true);
  const pages: SettingsPage[] = ["account", "general"];
  if (learn) pages.push("integrations", "notifications");
  if (booleanSetting(policy, POLICY_KEYS.runtimeSettings, true)) pages.push("runtime");
  pages.push("logs");
  if (learn) pages.push("learn");
  if (booleanSetting(policy, POLICY_KEYS.experiments, true)) pages.push("experiments");
  return pages;
}

// ---- Notifications ----

export const DEFAULT_NOTIFICATION_PREFERENCES: NotificationPreferences = {
  version: 1,
  direct_mentions: true,
  human_requests: true,
  task_updates: "completed_only",
};

export const TASK_UPDATE_LABELS: Record<TaskNotificationMode, string> = {
  off: "Off",
  completed_only: "Completed only",
  started_and_completed: "Started and completed",
};

export type NotificationField = "direct_mentions" | "human_requests" | "task_updates";

export function notificationView(state: NotificationPreferencesState | null) {
  const effective = state?.effective ?? DEFAULT_NOTIFICATION_PREFERENCES;
  const managed = state?.managed ?? { direct_mentions: false, human_requests: false, task_updates: false };
  return (field: NotificationField) => ({
    value: effective[field],
    managed: !!managed[field],
    disabled: !state || !!managed[field],
  });
}

// A change sends the stored preferences with that one field changed, never the
// effective ones, so an environment override is not written back as a choice.
export function changedPreferences<F extends NotificationField>(
  state: NotificationPreferencesState | null,
  field: F,
  value: NotificationPreferences[F],
): NotificationPreferences {
  return { ...(state?.persisted ?? DEFAULT_NOTIFICATION_PREFERENCES), [field]: value };
}

// ---- Runtime defaults ----

export type RuntimeNumberField =
  "compact_at_tokens" | "permission_timeout_secs" | "question_timeout_secs" | "idle_secs";
export type RuntimeDraft = Record<RuntimeNumberField, string> & {
  docker_sandbox: boolean | null;
  room_activity: RuntimeDefaults["room_activity"];
  room_owner_approvals: boolean | null;
  resume: boolean | null;
};

export function runtimeDraft(d: RuntimeDefaults | null): RuntimeDraft {
  const text = (n: number | null | undefined) => (n === null || n === undefined ? "" : String(n));
  return {
    compact_at_tokens: text(d?.compact_at_tokens),
    permission_timeout_secs: text(d?.permission_timeout_secs),
    question_timeout_secs: text(d?.question_timeout_secs),
    idle_secs: text(d?.idle_secs),
    docker_sandbox: d?.docker_sandbox ?? null,
    room_activity: d?.room_activity ?? null,
    room_owner_approvals: d?.room_owner_approvals ?? null,
    resume: d?.resume ?? null,
  };
}

const MAX_FIELD = 4_294_967_295;

// An empty field means the built-in value; otherwise a whole number from 0.
export function parseRuntimeDraft(
  draft: RuntimeDraft,
): { defaults: RuntimeDefaults } | { errors: Partial<Record<RuntimeNumberField, string>> } {
  const errors: Partial<Record<RuntimeNumberField, string>> = {};
  const numbers = {} as Record<RuntimeNumberField, number | null>;
  for (const field of [
    "compact_at_tokens",
    "permission_timeout_secs",
    "question_timeout_secs",
    "idle_secs",
  ] as RuntimeNumberField[]) {
    const text = draft[field].trim().replace(/[_,\s]/g, "");
    if (!text) {
      numbers[field] = null;
      continue;
    }
    const k = /^(\d+)k$/i.exec(text);
    const n = k ? Number(k[1]) * 1000 : /^\d+$/.test(text) ? Number(text) : Number.NaN;
    if (!Number.isSafeInteger(n) || n > MAX_FIELD)
      errors[field] = "Enter a whole number of 0 or more, or leave it empty.";
    else numbers[field] = n;
  }
  if (Object.keys(errors).length) return { errors };
  return {
    defaults: {
      ...numbers,
      docker_sandbox: draft.docker_sandbox,
      room_activity: draft.room_activity,
      room_owner_approvals: draft.room_owner_approvals,
      resume: draft.resume,
    },
  };
}

// ---- Command-line tool ----

export function cliButton(terminal: TerminalCliVerdict | null | undefined): "repair CLI" | "install CLI" {
  return terminal && (terminal.kind === "ours" || terminal.kind === "danglingOurs") ? "repair CLI" : "install CLI";
}

export function cliExplanation(terminal: TerminalCliVerdict | null | undefined, removing: boolean): string {
  if (removing)
    return "This removes only the CLI files managed by this app. Other zel commands on your system are left alone.";
  if (!terminal || terminal.kind === "missing") return "No app-managed zel command is available for terminal use.";
  if (terminal.kind === "danglingOurs") return "The app-managed zel command points to a missing file.";
  if (terminal.kind === "foreign" && terminal.shadows_ours)
    return "A different zel command is ahead of the app-managed command on PATH.";
  return "This installs or repairs the bundled zel command used by terminals and app-managed Claude Code integration.";
}

export function installResultText(r: CliInstall): string {
  switch (r.kind) {
    case "linked":
    case "copied":
    case "alreadyOurs":
    case "repaired":
      return `CLI installed at ${r.path}`;
    case "needsPathEntry":
      return `CLI installed; terminal PATH needs ${r.dir}`;
    case "conflict":
      return `Refused to replace foreign zel at ${r.existing}`;
    case "failed":
      return r.reason;
  }
}

export function uninstallResultText(r: CliUninstall): string {
  switch (r.kind) {
    case "removed":
      return `CLI removed from ${r.path}`;
    case "notInstalled":
      return "CLI was not installed";
    case "notOurs":
      return `Refused to remove foreign zel at ${r.existing}`;
    case "failed":
      return r.reason;
  }
}

export type SetupResult = "success" | "needsUserAction" | "failed";

export function cliSetupResult(kind: CliInstall["kind"] | CliUninstall["kind"]): SetupResult {
  if (["linked", "copied", "alreadyOurs", "repaired", "removed", "notInstalled"].includes(kind)) return "success";
  if (kind === "conflict" || kind === "needsPathEntry" || kind === "notOurs") return "needsUserAction";
  return "failed";
}

// What to do when the tool's folder is not on PATH. The folder is quoted for
// the shell so a space or a `$` in it cannot change what the line does.
export function pathAdvice(dir: string, windows: boolean): string[] {
  if (windows)
    return [
      `Open "Environment Variables" from the Start menu, edit "Path" under "User variables", add ${dir} and open a new terminal.`,
    ];
  const quoted = dir.replace(/(["\\$`])/g, "\\$1");
  return ["Add this line to your shell startup file, then open a new terminal:", `export PATH="${quoted}:$PATH"`];
}

// ---- Analytics store ----

export function analyticsStoreNotice(status: string): { repair: boolean; text: string } {
  if (status.includes("key is unavailable"))
    return {
      repair: false,
      text: "Zel kept this encrypted database unchanged because its key is unavailable. Restore the key to retain its history. If the key is permanently unavailable, stop Zel and run `zel analytics repair --yes --force` from a terminal to start empty.",
    };
  if (status.includes("has the store open"))
    return {
      repair: false,
      text: "Another Zel process has this analytics store open. Close the other Zel desktop and stop zeld, then reopen Settings or retry after the store is idle.",
    };
  return {
    repair: true,
    text: `${status} Repair moves the unreadable database aside and starts an empty one. The old file is kept.`,
  };
}

export function formatBytes(n: number): string {
  if (!Number.isFinite(n) || n < 0) return "—";
  const units = ["B", "KB", "MB", "GB", "TB"];
  let v = n;
  let i = 0;
  while (v >= 1024 && i < units.length - 1) {
    v /= 1024;
    i++;
  }
  return i === 0 ? `${v} B` : `${v.toFixed(1)} ${units[i]}`;
}

// ---- Integrations ----

// A snapshot older than the one shown is ignored.
export function newerSnapshot(
  shown: IntegrationSetupSnapshot | null,
  next: IntegrationSetupSnapshot,
): IntegrationSetupSnapshot {
  return shown && next.snapshot_revision < shown.snapshot_revision ? shown : next;
}

// The claim the first-run picker offers: only a pending choice with something
// to choose, not dismissed for that claim and launch.
export function pickerClaim(
  snap: IntegrationSetupSnapshot | null,
): Extract<IntegrationSetupSnapshot["first_scan"], { kind: "pendingChoice" }> | null {
  const scan = snap?.first_scan;
  if (scan?.kind !== "pendingChoice" || !scan.providers.length || pickerDismissed(scan.claim_id, scan.launch_nonce))
    return null;
  return scan;
}

// The product's documentation, which also says how to install the coding agents Zel works with.
export const DOCS_URL = "https://orvo.example/docs/zel";

export const PROVIDER_NAMES: Record<string, string> = {
  claude: "Claude Code",
  copilot: "GitHub Copilot",
  codex: "Codex",
};

const DISMISSED_KEY = "zel.integrationPicker.dismissed";

export function pickerDismissed(claimId: string, nonce: string): boolean {
  try {
    return localStorage.getItem(DISMISSED_KEY) === `${claimId}\u0000${nonce}`;
  } catch {
    return false;
  }
}

export function dismissPicker(claimId: string, nonce: string): void {
  try {
    localStorage.setItem(DISMISSED_KEY, `${claimId}\u0000${nonce}`);
  } catch {
    // Remembered for this session only.
  }
}
