// The sign-in gate's state: which account is current, and one browser sign-in
// attempt at a time with its progress from `sign-in-event`.

import type { AccountInfo } from "../../../bindings";
import { events } from "../../../bindings";
import { api, errorText, failureDetails, failureKind, IpcFailure } from "../../../api";
import { signInCompleted, signInStarted, track } from "../../../analyticsEvents";
import { logToDesktop } from "../../../shellWindow";
import { createStore } from "../../../store";
import { clearLocalAccountState } from "../stores/daemonCache";
import { accountCache, hydrateAccounts } from "../stores/accountCache";

// Which account is current lives in a module of its own, so that the stores can ask it too.
export { currentProfile } from "./profile";

export type Phase =
  | { phase: "idle" }
  | { phase: "pending"; url?: string; opened?: boolean }
  | { phase: "cancelling" }
  | { phase: "cancelFailed" }
  | { phase: "signedIn"; handle: string }
  | { phase: "expired" }
  | { phase: "cancelled" }
  | { phase: "rejected"; reason: "authentication" | "unsupportedOrganization" }
  | { phase: "networkError" }
  | { phase: "localServiceError" }
  | { phase: "setupError" };

export const BUSY = new Set<Phase["phase"]>(["pending", "cancelling", "cancelFailed", "signedIn"]);
type Lifecycle = "starting" | "running" | "cancelling" | "cancelFailed";

const initialSignIn = () => ({
  phase: { phase: "idle" } as Phase,
  attempt: null as string | null,
  lifecycle: null as Lifecycle | null,
  addingKey: false,
  // The core's own text for the last failed attempt, shown under the advice.
  failure: null as string | null,
  // A refusal that says itself what to do (a Conflict, such as accounts of
  // another server on this device): shown as the headline in place of advice.
  conflict: null as string | null,
  // The profile whose expired-session dialog the user put off with "Not now".
  expiredDismissed: null as string | null,
});
export const signInStore = createStore(initialSignIn());

// Back to no attempt and nothing put off (a window's start; tests).
export function resetSignInState(): void {
  signInStore.set(initialSignIn());
}

// The account the expired-session dialog is shown for: the first signed-in one
// that needs a new sign-in, unless the user put it off.
export function expiredAccount(accounts: Record<string, AccountInfo>, dismissed: string | null): AccountInfo | null {
  const a = Object.values(accounts).find((x) => x.signed_in && x.auth_state === "auth_required");
  return a && a.profile !== dismissed ? a : null;
}

export function gateStatus(
  accountsHydrated: boolean,
  accounts: Record<string, AccountInfo>,
): "loading" | "signedIn" | "signedOut" {
  if (!accountsHydrated) return "loading";
  return Object.values(accounts).some((a) => a.signed_in) ? "signedIn" : "signedOut";
}

// The phase a failed sign-in or key addition ends in.
export function failurePhase(e: unknown): Phase {
  const text = errorText(e).toLowerCase();
  const kind = e instanceof IpcFailure ? e.err.kind : null;
  const has = (...words: string[]) => words.some((w) => text.includes(w));
  if (has("cancelled", "canceled")) return { phase: "cancelled" };
  if (has("timed out waiting for you to finish signing in", "connection window expired")) return { phase: "expired" };
  if (kind === "DaemonOffline" || kind === "Startup") return { phase: "localServiceError" };
  if (has("couldn't reach", "could not reach", "network", "connection refused", "unavailable"))
    return { phase: "networkError" };
  if (
    has(
      "does not support zel sign-in",
      "unexpected orvo auth discovery response",
      "auth discovery returned",
      "authentication discovery failed",
    )
  )
    return { phase: "rejected", reason: "unsupportedOrganization" };
  if (kind === "Upstream") return { phase: "rejected", reason: "authentication" };
  return { phase: "setupError" };
}

// "" when the address is acceptable (normalized into `out`), else the message.
export function checkOrganizationUrl(input: string): { url?: string; error?: string } {
  const trimmed = input.trim();
  if (!trimmed) return { error: "Enter your organization URL." };
  const withScheme = /^[a-z][a-z0-9+.-]*:\/\//i.test(trimmed) ? trimmed : `https://${trimmed}`;
  let u: URL;
  try {
    u = new URL(withScheme);
  } catch {
    return { error: "Enter a valid organization URL." };
  }
  const explicitPath = withScheme.replace(/^[a-z][a-z0-9+.-]*:\/\/[^/?#]*/i, "");
  if (
    u.protocol !== "https:" ||
    !u.hostname ||
    u.username ||
    u.password ||
    u.search ||
    u.hash ||
    withScheme.includes("?") ||
    withScheme.includes("#") ||
    !(explicitPath === "" || explicitPath === "/")
  )
    return { error: "Enter a valid organization URL." };
  return { url: `https://${u.host}` };
}

const RETRY_MS = 400;
let retryTimer: ReturnType<typeof setTimeout> | null = null;

// How the start-up read of the accounts goes: the last failure (cleared by a
// read that works) and the reads that failed, for the splash to show what
// failed once waiting has gone on too long.
export const accountsRead = createStore({ failure: null as unknown, failed: 0 });

// Reads the accounts, and again every 400 ms until it works.
export function readAccountsWithRetry(): void {
  if (retryTimer) clearTimeout(retryTimer);
  retryTimer = null;
  hydrateAccounts().then(
    () => accountsRead.set({ failure: null }),
    (e) => {
      accountsRead.set((s) => ({ failure: e, failed: s.failed + 1 }));
      retryTimer = setTimeout(readAccountsWithRetry, RETRY_MS);
    },
  );
}
export function stopAccountsRetry(): void {
  if (retryTimer) clearTimeout(retryTimer);
  retryTimer = null;
}

let subscribed = false;
function followProgress(): void {
  if (subscribed) return;
  subscribed = true;
  void events.signInEvent.listen((raw) => {
    const e = raw as unknown as {
      kind?: string;
      attempt?: string;
      url?: string;
      opened?: boolean;
      handle?: string;
    } | null;
    const s = signInStore.get();
    if (!e || e.attempt !== s.attempt || (s.lifecycle !== "starting" && s.lifecycle !== "running")) return;
    const known = s.phase.phase === "pending" ? s.phase : { url: undefined, opened: undefined };
    switch (e.kind) {
      case "browserUrl":
        signInStore.set({ phase: { phase: "pending", url: e.url, opened: !!e.opened } });
        break;
      case "waitingForBrowser":
      case "minting":
        signInStore.set({ phase: { phase: "pending", url: known.url, opened: known.opened } });
        break;
      case "deviceCode":
        // This window offers no device-code flow: the attempt ends here, and the
        // core stops waiting for a code nobody is shown.
        endAttempt(s.attempt);
        break;
      case "signedIn":
        signInStore.set({ phase: { phase: "signedIn", handle: e.handle ?? "" } });
        break;
    }
  });
}

function endAttempt(attempt: string): void {
  signInStore.set({ phase: { phase: "rejected", reason: "authentication" }, attempt: null, lifecycle: null });
  track(signInCompleted("browser", "failed"));
  api.cancelSignIn(attempt).catch(() => {});
}

function newAttemptId(): string {
  return typeof crypto !== "undefined" && "randomUUID" in crypto
    ? crypto.randomUUID()
    : `${Date.now().toString(16)}-${Math.random().toString(16).slice(2)}`;
}

// The advice a phase gives hides the cause; the log and the detail line keep
// it. A cause that is no command's own (the daemon out of reach, a refused
// call) goes to the log only: the phase's advice already names the situation.
function failed(what: string, e: unknown): string | null {
  const own = failureKind(e) === "command";
  logToDesktop("warn", `${what} failed: ${own ? errorText(e) : failureDetails(e)}`);
  return own ? errorText(e) : null;
}

const conflictOf = (e: unknown): string | null =>
  e instanceof IpcFailure && e.err.kind === "Conflict" && errorText(e) ? errorText(e) : null;

async function finishSignedIn(handle: string): Promise<void> {
  signInStore.set({ phase: { phase: "signedIn", handle }, lifecycle: null, attempt: null, addingKey: false });
  readAccountsWithRetry();
  await hydrateAccounts().catch(() => {});
  signInStore.set({ phase: { phase: "idle" } });
}

export async function startBrowserSignIn(profile: string, baseUrl = ""): Promise<void> {
  const s = signInStore.get();
  if (s.lifecycle || s.addingKey) return;
  const attempt = newAttemptId();
  followProgress();
  signInStore.set({ attempt, lifecycle: "starting", phase: { phase: "pending" }, failure: null, conflict: null });
  track(signInStarted("browser"));
  // A cancel between here and the call drops the attempt without asking the core.
  await Promise.resolve();
  if (signInStore.get().attempt !== attempt) return;
  signInStore.set({ lifecycle: "running" });
  try {
    const result = await api.signIn(profile, baseUrl, false, attempt);
    if (signInStore.get().attempt !== attempt) return;
    track(signInCompleted("browser", "success"));
    await finishSignedIn(result.handle || profile);
  } catch (e) {
    if (signInStore.get().attempt !== attempt) return;
    track(signInCompleted("browser", "failed"));
    signInStore.set({
      phase: failurePhase(e),
      lifecycle: null,
      attempt: null,
      failure: failed("browser sign-in", e),
      conflict: conflictOf(e),
    });
  }
}

export async function cancelSignIn(): Promise<void> {
  const s = signInStore.get();
  if (s.lifecycle === "starting") {
    signInStore.set({ attempt: null, lifecycle: null, phase: { phase: "cancelled" } });
    return;
  }
  if (!s.attempt || (s.lifecycle !== "running" && s.lifecycle !== "cancelFailed")) return;
  const attempt = s.attempt;
  signInStore.set({ lifecycle: "cancelling", phase: { phase: "cancelling" } });
  try {
    await api.cancelSignIn(attempt);
    signInStore.set({ attempt: null, lifecycle: null, phase: { phase: "cancelled" } });
    track(signInCompleted("browser", "cancelled"));
  } catch {
    signInStore.set({ lifecycle: "cancelFailed", phase: { phase: "cancelFailed" } });
  }
}

export async function addApiKey(profile: string, baseUrl: string, key: string): Promise<void> {
  const s = signInStore.get();
  if (s.lifecycle || s.addingKey) return;
  signInStore.set({ addingKey: true, phase: { phase: "pending" }, failure: null, conflict: null });
  track(signInStarted("apiKey"));
  try {
    await api.addAccount(profile, baseUrl, key);
    track(signInCompleted("apiKey", "success"));
    await finishSignedIn(profile);
  } catch (e) {
    track(signInCompleted("apiKey", "failed"));
    signInStore.set({
      addingKey: false,
      phase: failurePhase(e),
      failure: failed("API key sign-in", e),
      conflict: conflictOf(e),
    });
  }
}

export function retry(): void {
  const s = signInStore.get();
  if (!s.lifecycle && !s.addingKey && !BUSY.has(s.phase.phase))
    signInStore.set({ phase: { phase: "idle" }, failure: null, conflict: null });
}

// Ends the profile's session. The local state is cleared even when the core
// refused, so the window never keeps showing a session that may be gone; the
// failure's text is returned (and logged) for the Account page to show.
export async function signOut(profile: string, onReset: () => void): Promise<string | null> {
  return leaveAccount("sign out", () => api.signOutAccount(profile), onReset);
}

export async function deleteLocalData(profile: string, onReset: () => void): Promise<string | null> {
  return leaveAccount("remove local data of", () => api.deleteLocalAccountData(profile), onReset);
}

async function leaveAccount(what: string, call: () => Promise<unknown>, onReset: () => void): Promise<string | null> {
  stopAccountsRetry();
  let failure: string | null = null;
  try {
    await call();
  } catch (e) {
    failure = errorText(e, "Account not found.");
    logToDesktop("warn", `could not ${what} an account: ${failure}`);
  }
  clearLocalAccountState();
  onReset();
  signInStore.set({ phase: { phase: "idle" } });
  readAccountsWithRetry();
  return failure;
}

export function currentAccounts() {
  return accountCache.get().accountsByProfile;
}
