// Desktop update state: eligibility, checks by ring, ring changes and the
// install with its progress. Every operation carries an increasing id and the
// ring it started for; an answer to an older operation is dropped.

import { api, errorText } from "../../api";
import type {
  DesktopUpdateCheckResult,
  DesktopUpdateEligibility,
  DesktopUpdateInstallResult,
  DesktopUpdateProgress,
  DesktopUpdateRing,
  HandoffResult,
} from "../../bindings";
import { createStore, type Store } from "../../store";

export type UpdateErrorCode = string; // the updater's codes and the page's own (CheckFailed, RingChangeFailed, ...)
export interface UpdateError {
  code: UpdateErrorCode;
  message: string;
}
export type Available = Extract<DesktopUpdateCheckResult, { kind: "available" }>;

export type Activity =
  | { kind: "idle" }
  | { kind: "changingRing" }
  | { kind: "checking"; previous: Activity }
  | { kind: "checked"; result: DesktopUpdateCheckResult }
  | { kind: "preparing"; update: Available }
  | { kind: "confirm"; update: Available; handoff: HandoffResult }
  | { kind: "blocked"; update: Available; handoff: HandoffResult }
  | { kind: "installing"; update: Available; handoff: HandoffResult; progress: DesktopUpdateProgress | null }
  | { kind: "installed"; version: string }
  | { kind: "current" }
  | { kind: "error"; error: UpdateError; update: Available | null; handoff: HandoffResult | null };

export type UpdateState =
  | { kind: "loading"; operation: number; active: boolean }
  | { kind: "failed"; error: UpdateError }
  | { kind: "ready"; eligibility: DesktopUpdateEligibility; activity: Activity };

export interface UpdaterCommands {
  eligibility(): Promise<DesktopUpdateEligibility>;
  check(): Promise<DesktopUpdateCheckResult>;
  setRing(ring: DesktopUpdateRing): Promise<DesktopUpdateEligibility>;
  prepare(): Promise<HandoffResult>;
  install(): Promise<DesktopUpdateInstallResult>;
}

const realCommands: UpdaterCommands = {
  eligibility: () => api.desktopUpdateEligibility(),
  check: () => api.desktopUpdateCheck(),
  setRing: (ring) => api.setDesktopUpdateRing(ring),
  prepare: () => api.desktopUpdatePrepare(),
  install: () => api.desktopUpdateInstall(),
};

const BUSY = new Set<Activity["kind"]>(["changingRing", "checking", "preparing", "installing"]);

// The update the user can still act on after a failure.
function lastUpdate(a: Activity): Available | null {
  if (a.kind === "checked" && a.result.kind === "available") return a.result;
  if (a.kind === "preparing" || a.kind === "confirm" || a.kind === "blocked" || a.kind === "installing")
    return a.update;
  if (a.kind === "error") return a.update;
  if (a.kind === "checking") return lastUpdate(a.previous);
  return null;
}

export function createDesktopUpdater(commands: UpdaterCommands = realCommands) {
  const store: Store<{ state: UpdateState }> = createStore({
    state: { kind: "loading", operation: 0, active: false } as UpdateState,
  });
  let operation = 0;
  const get = () => store.get().state;
  const set = (state: UpdateState) => store.set({ state });

  function begin(): { id: number; ring: DesktopUpdateRing | null } {
    const s = get();
    return { id: ++operation, ring: s.kind === "ready" ? s.eligibility.ring : null };
  }
  const current = (id: number) => id === operation;
  function setActivity(id: number, activity: Activity, eligibility?: DesktopUpdateEligibility): void {
    const s = get();
    if (!current(id) || s.kind !== "ready") return;
    set({ kind: "ready", eligibility: eligibility ?? s.eligibility, activity });
  }
  function fail(
    id: number,
    error: UpdateError,
    from: Activity,
    handoff: HandoffResult | null = null,
    eligibility?: DesktopUpdateEligibility,
  ) {
    setActivity(id, { kind: "error", error, update: lastUpdate(from), handoff }, eligibility);
  }

  async function load(): Promise<void> {
    const id = ++operation;
    set({ kind: "loading", operation: id, active: true });
    try {
      const eligibility = await commands.eligibility();
      if (current(id)) set({ kind: "ready", eligibility, activity: { kind: "idle" } });
    } catch (e) {
      if (current(id)) set({ kind: "failed", error: { code: "EligibilityLoadFailed", message: errorText(e) } });
    }
  }

  async function check(): Promise<void> {
    let s = get();
    if (s.kind === "failed") {
      await load();
      s = get();
      if (s.kind !== "ready" || !s.eligibility.desktopIsAppBundle) return;
    }
    if (s.kind !== "ready" || BUSY.has(s.activity.kind)) return;
    const previous = s.activity;
    const { id, ring } = begin();
    setActivity(id, { kind: "checking", previous });
    let result: DesktopUpdateCheckResult;
    try {
      result = await commands.check();
    } catch (e) {
      result = { kind: "error", code: "DownloadFailed", message: errorText(e), surface: null, ring };
    }
    const now = get();
    if (!current(id) || now.kind !== "ready") return;
    if (now.eligibility.ring !== ring || ("ring" in result && result.ring && result.ring !== ring))
      return fail(
        id,
        { code: "CheckFailed", message: "The updater ring changed while the check was running. Try the check again." },
        previous,
      );
    if (result.kind === "noUpdate") return setActivity(id, { kind: "current" });
    if (result.kind === "error") return fail(id, { code: result.code, message: result.message }, previous);
    setActivity(id, { kind: "checked", result });
  }

  async function setRing(ring: DesktopUpdateRing): Promise<void> {
    const s = get();
    if (s.kind !== "ready" || BUSY.has(s.activity.kind)) return;
    const before = s.activity;
    const { id } = begin();
    setActivity(id, { kind: "changingRing" });
    try {
      const eligibility = await commands.setRing(ring);
      if (eligibility.ring !== ring)
        return fail(
          id,
          { code: "RingChangeFailed", message: `The updater ring changed again after ${ring} was selected.` },
          before,
          null,
          eligibility,
        );
      setActivity(id, { kind: "idle" }, eligibility);
    } catch (e) {
      const first = errorText(e);
      try {
        const eligibility = await commands.eligibility();
        if (eligibility.ring === ring) return setActivity(id, { kind: "idle" }, eligibility);
        fail(id, { code: "RingChangeFailed", message: first }, before, null, eligibility);
      } catch (e2) {
        fail(
          id,
          { code: "RingChangeFailed", message: `${first}; updater state could not be reconciled: ${errorText(e2)}` },
          before,
        );
      }
    }
  }

  async function runInstall(id: number, update: Available, handoff: HandoffResult): Promise<void> {
    setActivity(id, { kind: "installing", update, handoff, progress: null });
    let result: DesktopUpdateInstallResult;
    try {
      result = await commands.install();
    } catch (e) {
      return fail(
        id,
        { code: "InstallFailed", message: errorText(e) },
        { kind: "installing", update, handoff, progress: null },
        handoff,
      );
    }
    if (result.kind === "installed") return setActivity(id, { kind: "installed", version: result.version });
    if (result.kind === "noUpdate") return setActivity(id, { kind: "current" });
    const message =
      result.kind === "error"
        ? result.message
        : result.kind === "unsupported"
          ? result.reason
          : "In-app updates are disabled for this build.";
    fail(
      id,
      { code: result.kind === "error" ? result.code : "InstallFailed", message },
      { kind: "installing", update, handoff, progress: null },
      handoff,
    );
  }

  async function install(): Promise<void> {
    const s = get();
    if (s.kind !== "ready" || BUSY.has(s.activity.kind)) return;
    const update = lastUpdate(s.activity);
    if (!update) return;
    const { id } = begin();
    setActivity(id, { kind: "preparing", update });
    let handoff: HandoffResult;
    try {
      handoff = await commands.prepare();
    } catch (e) {
      return fail(id, { code: "PrepareFailed", message: errorText(e) }, { kind: "preparing", update });
    }
    if (!current(id)) return;
    if (handoff.kind === "warned") return setActivity(id, { kind: "confirm", update, handoff });
    if (handoff.kind === "blocked") return setActivity(id, { kind: "blocked", update, handoff });
    await runInstall(id, update, handoff);
  }

  async function confirm(): Promise<void> {
    const s = get();
    if (s.kind !== "ready" || s.activity.kind !== "confirm") return;
    const { update, handoff } = s.activity;
    await runInstall(begin().id, update, handoff);
  }

  function cancel(): void {
    const s = get();
    if (s.kind !== "ready" || (s.activity.kind !== "confirm" && s.activity.kind !== "blocked")) return;
    setActivity(begin().id, { kind: "checked", result: s.activity.update });
  }

  // Progress counts only while an install runs.
  function progress(event: DesktopUpdateProgress): void {
    const s = get();
    if (s.kind !== "ready" || s.activity.kind !== "installing") return;
    set({ kind: "ready", eligibility: s.eligibility, activity: { ...s.activity, progress: event } });
  }

  return { store, load, check, setRing, install, confirm, cancel, progress };
}

export type DesktopUpdater = ReturnType<typeof createDesktopUpdater>;
export const desktopUpdater = createDesktopUpdater();

export function progressText(p: DesktopUpdateProgress | null): string {
  if (!p) return "Preparing…";
  switch (p.kind) {
    case "checking":
      return "Checking…";
    case "preparing":
      return "Preparing…";
    case "downloadStarted":
      return "Downloading…";
    case "downloadProgress":
      return p.contentLength
        ? `Downloading… ${Math.min(100, Math.floor((p.downloaded / p.contentLength) * 100))}%`
        : `Downloading… ${Math.round(p.downloaded / 1048576)} MB`;
    case "downloadFinished":
      return "Downloaded";
    case "verified":
      return "Verified";
    case "snapshotting":
      return "Saving the current version…";
    case "handoffStopping":
      return "Stopping the zel daemon…";
    case "installing":
      return "Installing…";
    case "relaunching":
      return "Restarting…";
    case "rollingBack":
      return "Rolling back…";
  }
}
