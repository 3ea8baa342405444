import { describe, expect, it, vi } from "vitest";
import type { DesktopUpdateEligibility, IntegrationSetupSnapshot, NotificationPreferencesState } from "../../bindings";
import { createDesktopUpdater, type UpdaterCommands } from "./desktopUpdate";
import {
  analyticsStoreNotice,
  changedPreferences,
  cliButton,
  cliSetupResult,
  newerSnapshot,
  notificationView,
  parseRuntimeDraft,
  pathAdvice,
  runtimeDraft,
  settingsPages,
} from "./settingsLogic";
import { lockedSwitch, policyLock } from "../shared/policy/policyLock";

const policy = (values: Record<string, { effectiveValue: unknown; source: string; locked: boolean }>) => ({
  fingerprint: "",
  values,
  errors: [],
  unknownKeys: [],
});

describe("settings pages and policy locks", () => {
  it("shows every page by default and hides those a policy turns off", () => {
    expect(settingsPages(null)).toEqual([
      "account",
      "general",
      "integrations",
      "notifications",
      "runtime",
      "logs",
      "learn",
      "experiments",
    ]);
    const p = policy({
      "screen.settings.learn.enabled": { effectiveValue: false, source: "linuxMachinePolicy", locked: true },
      "screen.settings.runtime.enabled": { effectiveValue: false, source: "userConfigurationFile", locked: true },
      "experiments.enabled": { effectiveValue: false, source: "linuxMachinePolicy", locked: true },
    });
    expect(settingsPages(p)).toEqual(["account", "general", "logs"]);
  });

  it("shows a locked setting with its source and its policy value, and an unlocked one as the user's", () => {
    const p = policy({
      "discovery.lan.enabled": { effectiveValue: false, source: "linuxMachinePolicy", locked: true },
      "discovery.lan.cost.enabled": { effectiveValue: false, source: "userConfigurationFile", locked: true },
      "discovery.lan.room_titles.enabled": { effectiveValue: false, source: "compiledCloud", locked: false },
    });
    expect(lockedSwitch(p, "discovery.lan.enabled", true)).toEqual({
      on: false,
      lock: { value: false, source: "Administrator policy" },
    });
    expect(policyLock(p, "discovery.lan.cost.enabled")?.source).toBe("User configuration file");
    expect(lockedSwitch(p, "discovery.lan.room_titles.enabled", true)).toEqual({ on: true, lock: null });
    expect(lockedSwitch(null, "discovery.lan.enabled", true).lock).toBeNull();
  });
});

describe("notification preferences", () => {
  const state: NotificationPreferencesState = {
    persisted: { version: 1, direct_mentions: false, human_requests: true, task_updates: "off" },
    effective: { version: 1, direct_mentions: true, human_requests: true, task_updates: "off" },
    managed: { direct_mentions: true, human_requests: false, task_updates: false },
  };
  it("sends the stored preferences with the one field changed, not the effective ones", () => {
    expect(changedPreferences(state, "task_updates", "started_and_completed")).toEqual({
      version: 1,
      direct_mentions: false,
      human_requests: true,
      task_updates: "started_and_completed",
    });
    expect(changedPreferences(null, "human_requests", false)).toEqual({
      version: 1,
      direct_mentions: true,
      human_requests: false,
      task_updates: "completed_only",
    });
  });
  it("shows effective values, disables managed fields, and everything until loaded", () => {
    const view = notificationView(state);
    expect(view("direct_mentions")).toEqual({ value: true, managed: true, disabled: true });
    expect(view("human_requests")).toEqual({ value: true, managed: false, disabled: false });
    expect(notificationView(null)("task_updates")).toEqual({ value: "completed_only", managed: false, disabled: true });
  });
});

describe("runtime defaults", () => {
  it("reads empty fields as built-in, accepts 0 and 500k, refuses anything else", () => {
    const draft = {
      ...runtimeDraft(null),
      compact_at_tokens: "500k",
      permission_timeout_secs: "0",
      idle_secs: " 1_200 ",
    };
    expect(parseRuntimeDraft(draft)).toEqual({
      defaults: {
        compact_at_tokens: 500000,
        permission_timeout_secs: 0,
        question_timeout_secs: null,
        idle_secs: 1200,
        docker_sandbox: null,
        room_activity: null,
        room_owner_approvals: null,
        resume: null,
      },
    });
    for (const bad of ["-1", "1.5", "ten", "1e3", "99999999999"]) {
      const r = parseRuntimeDraft({ ...runtimeDraft(null), question_timeout_secs: bad });
      expect("errors" in r && r.errors.question_timeout_secs, bad).toBeTruthy();
    }
  });
});

describe("command-line tool and analytics texts", () => {
  it("offers repair for our own or a dangling tool, install otherwise", () => {
    expect(cliButton({ kind: "ours", path: "/x", version: null })).toBe("repair CLI");
    expect(cliButton({ kind: "danglingOurs", path: "/x" })).toBe("repair CLI");
    expect(cliButton({ kind: "foreign", path: "/x", version: null, shadows_ours: true, ours: null })).toBe(
      "install CLI",
    );
    expect(cliButton(null)).toBe("install CLI");
    expect(
      ["linked", "repaired", "conflict", "needsPathEntry", "failed"].map((k) => cliSetupResult(k as never)),
    ).toEqual(["success", "success", "needsUserAction", "needsUserAction", "failed"]);
  });
  it("quotes the folder in the PATH line so the shell reads it as one literal word", () => {
    expect(pathAdvice("/home/a/.local/bin", false)[1]).toBe('export PATH="/home/a/.local/bin:$PATH"');
    expect(pathAdvice('/tmp/$(rm -rf ~)"x', false)[1]).toBe('export PATH="/tmp/\\$(rm -rf ~)\\"x:$PATH"');
    expect(pathAdvice("C:\\zel", true)[0]).toContain('"Environment Variables"');
  });
  it("offers analytics repair only when the store is not locked by key or by another process", () => {
    expect(analyticsStoreNotice("the encryption key is unavailable").repair).toBe(false);
    expect(analyticsStoreNotice("zeld has the store open").text).toMatch(/^Another Zel process/);
    expect(analyticsStoreNotice("The database is corrupt.")).toEqual({
      repair: true,
      text: "The database is corrupt. Repair moves the unreadable database aside and starts an empty one. The old file is kept.",
    });
  });
  it("ignores an integration snapshot older than the one shown", () => {
    const snap = (snapshot_revision: number) => ({ snapshot_revision }) as IntegrationSetupSnapshot;
    expect(newerSnapshot(snap(5), snap(4)).snapshot_revision).toBe(5);
    expect(newerSnapshot(snap(5), snap(6)).snapshot_revision).toBe(6);
    expect(newerSnapshot(null, snap(1)).snapshot_revision).toBe(1);
  });
});

const eligibility = (
  ring: "stable" | "beta" | "nightly" = "stable",
  extra: Partial<DesktopUpdateEligibility> = {},
): DesktopUpdateEligibility => ({
  canInstall: true,
  desktopIsAppBundle: true,
  desktopUpdaterSupported: true,
  endpointConfigured: true,
  updaterEnabled: true,
  passiveCheckEnabled: true,
  packageKind: "appimage",
  surface: "full",
  ring,
  code: null,
  reason: null,
  ...extra,
});
const available = {
  kind: "available" as const,
  version: "2.0.0",
  notes: null,
  pubDate: null,
  surface: "full" as const,
  ring: "stable" as const,
};

function updater(overrides: Partial<UpdaterCommands>) {
  const commands: UpdaterCommands = {
    eligibility: vi.fn(async () => eligibility()),
    check: vi.fn(async () => available),
    setRing: vi.fn(async (r) => eligibility(r)),
    prepare: vi.fn(async () => ({ kind: "ready" as const })),
    install: vi.fn(async () => ({ kind: "installed" as const, version: "2.0.0" })),
    ...overrides,
  };
  return { u: createDesktopUpdater(commands), commands };
}
const activity = (u: ReturnType<typeof createDesktopUpdater>) => {
  const s = u.store.get().state;
  return s.kind === "ready" ? s.activity : s;
};

describe("desktop updates", () => {
  it("loads, checks, installs a ready hand-off at once and follows progress only while installing", async () => {
    let finish: (v: { kind: "installed"; version: string }) => void = () => {};
    const { u } = updater({ install: () => new Promise((r) => (finish = r)) });
    u.progress({ kind: "verified" });
    await u.load();
    await u.check();
    expect(activity(u)).toEqual({ kind: "checked", result: available });
    u.progress({ kind: "verified" });
    expect(activity(u).kind).toBe("checked");
    const installing = u.install();
    await vi.waitFor(() => expect(activity(u).kind).toBe("installing"));
    u.progress({ kind: "downloadProgress", downloaded: 5, contentLength: 10 });
    expect(activity(u)).toMatchObject({ kind: "installing", progress: { kind: "downloadProgress", downloaded: 5 } });
    finish({ kind: "installed", version: "2.0.0" });
    await installing;
    expect(activity(u)).toEqual({ kind: "installed", version: "2.0.0" });
  });

  it("asks before a warned hand-off and keeps the update after an install error", async () => {
    const { u, commands } = updater({
      prepare: async () => ({ kind: "warned", reason: "daemon shared" }),
      install: vi.fn(async () => ({
        kind: "error" as const,
        code: "SignatureRejected" as const,
        message: "bad signature",
      })),
    });
    await u.load();
    await u.check();
    await u.install();
    expect(activity(u).kind).toBe("confirm");
    expect(commands.install).not.toHaveBeenCalled();
    await u.confirm();
    expect(activity(u)).toMatchObject({ kind: "error", error: { code: "SignatureRejected" }, update: available });
  });

  it("turns a thrown check into DownloadFailed and reports a ring that moved during the check", async () => {
    const { u } = updater({ check: async () => Promise.reject("network down") });
    await u.load();
    await u.check();
    expect(activity(u)).toMatchObject({ kind: "error", error: { code: "DownloadFailed", message: "network down" } });
    const moved = updater({ check: async () => ({ ...available, ring: "beta" as const }) }).u;
    await moved.load();
    await moved.check();
    expect(activity(moved)).toMatchObject({ kind: "error", error: { code: "CheckFailed" } });
  });

  it("reports a ring change whose answer names another ring and shows that ring", async () => {
    const { u } = updater({ setRing: async () => eligibility("nightly") });
    await u.load();
    await u.setRing("beta");
    const s = u.store.get().state;
    expect(s.kind === "ready" && s.eligibility.ring).toBe("nightly");
    expect(activity(u)).toMatchObject({
      kind: "error",
      error: { code: "RingChangeFailed", message: "The updater ring changed again after beta was selected." },
    });
  });

  it("reconciles a failed ring change by reading eligibility again", async () => {
    let reads = 0;
    const { u } = updater({
      setRing: async () => Promise.reject("write refused"),
      eligibility: async () => (reads++ === 0 ? eligibility() : Promise.reject("core gone")),
    });
    await u.load();
    await u.setRing("beta");
    expect(activity(u)).toMatchObject({
      error: { code: "RingChangeFailed", message: "write refused; updater state could not be reconciled: core gone" },
    });
  });

  it("re-reads a failed eligibility before checking, and checks only an application bundle", async () => {
    let n = 0;
    const { u, commands } = updater({
      eligibility: async () =>
        n++ === 0 ? Promise.reject("boom") : eligibility("stable", { desktopIsAppBundle: false }),
    });
    await u.load();
    expect(u.store.get().state).toMatchObject({ kind: "failed", error: { code: "EligibilityLoadFailed" } });
    await u.check();
    expect(u.store.get().state.kind).toBe("ready");
    expect(commands.check).not.toHaveBeenCalled();
  });

  it("drops the answer of an operation overtaken by a newer one", async () => {
    let answer: (e: DesktopUpdateEligibility) => void = () => {};
    let first = true;
    const { u } = updater({
      eligibility: () =>
        first ? ((first = false), new Promise((r) => (answer = r))) : Promise.resolve(eligibility("beta")),
    });
    const slow = u.load();
    await u.load();
    answer(eligibility("nightly"));
    await slow;
    const s = u.store.get().state;
    expect(s.kind === "ready" && s.eligibility.ring).toBe("beta");
  });
});
