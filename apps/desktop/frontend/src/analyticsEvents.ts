// Every product-analytics event and error report the page sends, built here and
// nowhere else. The core reads each strictly (unknown kinds and fields refused),
// so a payload that drifts from the generated types is lost without a trace:
// analyticsEvents.test.ts lists every payload these builders can make, and the
// core's own readers check that list (src/test/analytics-calls.jsonl).

import { api } from "./api";
import { insideShell } from "./bridge";
import type {
  CliInstall,
  ErrorArea,
  FrontendAnalyticsEvent,
  FrontendErrorClass,
  FrontendErrorReport,
  InstallAction,
  JavascriptErrorMechanism,
  ParticipantKind,
  ProductArea,
  SignInMethod,
  SignInOutcome,
} from "./bindings";

export const SIGN_IN_METHODS: readonly SignInMethod[] = ["browser", "apiKey"];
export const SIGN_IN_OUTCOMES: readonly SignInOutcome[] = ["success", "failed", "cancelled"];
export const INSTALL_ACTIONS: readonly InstallAction[] = ["install", "repair"];
export const PRODUCT_AREAS: readonly ProductArea[] = [
  "overview",
  "inbox",
  "rooms",
  "analytics",
  "sessions",
  "agents",
  "sonar",
  "contacts",
  "settings",
];
export const PARTICIPANT_KINDS: readonly ParticipantKind[] = ["user", "agent"];
export const ERROR_AREAS: readonly ErrorArea[] = ["app", "settings", "agents", "accounts"];
export const ERROR_CLASSES: readonly FrontendErrorClass[] = [
  "error",
  "typeError",
  "rangeError",
  "referenceError",
  "syntaxError",
  "unknown",
];
export const ERROR_MECHANISMS: readonly JavascriptErrorMechanism[] = ["windowError", "unhandledRejection"];
// What a command-line tool install can answer, and null for a call that failed.
export const CLI_INSTALL_KINDS: readonly (CliInstall["kind"] | null)[] = [
  "linked",
  "copied",
  "alreadyOurs",
  "repaired",
  "conflict",
  "needsPathEntry",
  "failed",
  null,
];

export const signInStarted = (method: SignInMethod): FrontendAnalyticsEvent => ({
  kind: "setupStepStarted",
  step: { kind: "signIn", method },
});

export const signInCompleted = (method: SignInMethod, outcome: SignInOutcome): FrontendAnalyticsEvent => ({
  kind: "setupStepCompleted",
  step: { kind: "signIn", method, outcome },
});

export const cliInstallStarted = (action: InstallAction): FrontendAnalyticsEvent => ({
  kind: "setupStepStarted",
  step: { kind: "cliInstall", action },
});

// A conflict or a missing PATH entry waits on the user; anything that is not
// an answer of the install itself counts as a failed transport.
export function cliInstallCompleted(action: InstallAction, kind: CliInstall["kind"] | null): FrontendAnalyticsEvent {
  const result =
    kind === null || kind === "failed"
      ? { kind: "failed" as const, detail: "transportFailed" as const }
      : kind === "conflict" || kind === "needsPathEntry"
        ? { kind: "needsUserAction" as const, detail: kind }
        : { kind: "success" as const, detail: kind };
  return { kind: "setupStepCompleted", step: { kind: "cliInstall", action, result } };
}

export const productAreaOpened = (area: ProductArea): FrontendAnalyticsEvent => ({ kind: "productAreaOpened", area });

// One participant whose addition to a room succeeded: an agent when the
// participant's kind says so, a user otherwise.
export const participantAddedToRoom = (kind: string): FrontendAnalyticsEvent => ({
  kind: "participantAddedToRoom",
  participant: kind === "agent" ? "agent" : "user",
});

export const artifactShared = (): FrontendAnalyticsEvent => ({
  kind: "artifactShared",
  artifact: "file",
  source: "ui",
});

export const renderCrash = (area: ErrorArea, cls: FrontendErrorClass): FrontendErrorReport => ({
  kind: "reactRenderCrash",
  area,
  class: cls,
});

export const unhandledError = (mechanism: JavascriptErrorMechanism, cls: FrontendErrorClass): FrontendErrorReport => ({
  kind: "javascriptUnhandled",
  mechanism,
  class: cls,
});

// Analytics never gets in the user's way: outside the shell nothing is sent,
// and a refused or failed send is dropped.
export function track(event: FrontendAnalyticsEvent): void {
  if (insideShell()) api.trackAnalyticsEvent(event).catch(() => {});
}

export function reportError(report: FrontendErrorReport): void {
  if (insideShell()) api.reportError(report).catch(() => {});
}
