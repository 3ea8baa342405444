// Every analytics payload the page can build, in the file the core's own
// readers check (CTest: AnalyticsCommands.EveryPayloadThePageBuildsIsRead).
// A builder that changes fails here until the file is written again with
// ZEL_WRITE_ANALYTICS_CALLS=1, and then the core judges the new payloads.

import { afterEach, describe, expect, it, vi } from "vitest";
import { setShellInterface } from "./bridge";
import {
  artifactShared,
  CLI_INSTALL_KINDS,
  cliInstallCompleted,
  cliInstallStarted,
  ERROR_AREAS,
  ERROR_CLASSES,
  ERROR_MECHANISMS,
  INSTALL_ACTIONS,
  PARTICIPANT_KINDS,
  participantAddedToRoom,
  PRODUCT_AREAS,
  productAreaOpened,
  renderCrash,
  SIGN_IN_METHODS,
  track,
  SIGN_IN_OUTCOMES,
  signInCompleted,
  signInStarted,
  unhandledError,
} from "./analyticsEvents";
import { installFakeShell, tick } from "./test/fakeShell";
import { resetDaemonCache } from "./app/shared/stores/daemonCache";
import { addApiKey, cancelSignIn, signInStore, startBrowserSignIn } from "./app/shared/session/signIn";
import { navigation, openSettings } from "./app/shared/stores/navigation";
import { api } from "./api";

const CALLS_FILE = `${(import.meta as { dirname?: string }).dirname}/test/analytics-calls.jsonl`;
// Node's file functions, typed here: the page's own types know no Node.
type Files = { readFileSync(file: string, encoding: "utf8"): string; writeFileSync(file: string, data: string): void };
const files = () => import("node:fs" as string) as Promise<Files>;
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env ?? {};

function everyCall(): string[] {
  const events = [
    ...SIGN_IN_METHODS.map(signInStarted),
    ...SIGN_IN_METHODS.flatMap((m) => SIGN_IN_OUTCOMES.map((o) => signInCompleted(m, o))),
    ...INSTALL_ACTIONS.map(cliInstallStarted),
    ...INSTALL_ACTIONS.flatMap((a) => CLI_INSTALL_KINDS.map((k) => cliInstallCompleted(a, k))),
    ...PRODUCT_AREAS.map(productAreaOpened),
    ...PARTICIPANT_KINDS.map(participantAddedToRoom),
    artifactShared(),
  ];
  const reports = [
    ...ERROR_AREAS.flatMap((a) => ERROR_CLASSES.map((c) => renderCrash(a, c))),
    ...ERROR_MECHANISMS.flatMap((m) => ERROR_CLASSES.map((c) => unhandledError(m, c))),
  ];
  return [...events.map((event) => JSON.stringify({ event })), ...reports.map((report) => JSON.stringify({ report }))];
}

afterEach(() => setShellInterface(null));

describe("analytics payloads", () => {
  it("are the ones the core's readers check", async () => {
    const calls = everyCall();
    const { readFileSync, writeFileSync } = await files();
    if (env.ZEL_WRITE_ANALYTICS_CALLS) writeFileSync(CALLS_FILE, calls.join("\n") + "\n");
    expect(readFileSync(CALLS_FILE, "utf8").trimEnd().split("\n")).toEqual(calls);
  });

  it.each([
    ["linked", { kind: "success", detail: "linked" }],
    ["needsPathEntry", { kind: "needsUserAction", detail: "needsPathEntry" }],
    ["conflict", { kind: "needsUserAction", detail: "conflict" }],
    ["failed", { kind: "failed", detail: "transportFailed" }],
    [null, { kind: "failed", detail: "transportFailed" }],
  ] as const)("a command-line install answered %s completes as %j", (kind, result) => {
    expect(cliInstallCompleted("repair", kind)).toEqual({
      kind: "setupStepCompleted",
      step: { kind: "cliInstall", action: "repair", result },
    });
  });

  // The flows send the builders' payloads: what each sign-in ends in is what
  // the file above holds.
  it.each([
    ["a browser sign-in that succeeds", "browser", "success"],
    ["a browser sign-in that fails", "browser", "failed"],
    ["a browser sign-in cancelled while running", "browser", "cancelled"],
    ["an API key that is accepted", "apiKey", "success"],
    ["an API key that is refused", "apiKey", "failed"],
  ] as const)("%s reports started, then %s/%s", async (_, method, outcome) => {
    resetDaemonCache();
    signInStore.set({ phase: { phase: "idle" }, attempt: null, lifecycle: null, addingKey: false });
    const shell = installFakeShell();
    shell.answer("track_analytics_event", null);
    shell.answer("accounts", []);
    shell.answer("cancel_sign_in", null);
    const answer = (command: string) =>
      outcome === "success"
        ? shell.answer(command, { profile: "default", base_url: "", handle: "ada" })
        : outcome === "failed"
          ? shell.reject(command, { kind: "Upstream", message: "invalid_grant" })
          : shell.answer(command, () => new Promise(() => {}));
    if (method === "browser") {
      answer("sign_in");
      const run = startBrowserSignIn("default");
      await tick();
      if (outcome === "cancelled") await cancelSignIn();
      else await run;
    } else {
      answer("add_account");
      await addApiKey("default", "", "key");
    }
    const sent = shell.calls.filter((c) => c.command === "track_analytics_event").map((c) => c.args);
    expect(sent).toEqual([{ event: signInStarted(method) }, { event: signInCompleted(method, outcome) }]);
  });
});

describe("when events are sent", () => {
  const sentEvents = (shell: ReturnType<typeof installFakeShell>) =>
    shell.calls.filter((c) => c.command === "track_analytics_event").map((c) => c.args);

  it("sends nothing outside the shell", () => {
    const send = vi.spyOn(api, "trackAnalyticsEvent");
    track(productAreaOpened("inbox"));
    expect(send).not.toHaveBeenCalled();
    send.mockRestore();
  });

  it("counts a participant as an agent only when it is one", () => {
    expect(participantAddedToRoom("agent")).toEqual({ kind: "participantAddedToRoom", participant: "agent" });
    expect(participantAddedToRoom("human")).toEqual({ kind: "participantAddedToRoom", participant: "user" });
    expect(participantAddedToRoom("")).toEqual({ kind: "participantAddedToRoom", participant: "user" });
  });

  it("reports settings when the view opens from closed, not when it changes page", () => {
    navigation.set({ settingsOpen: false, settingsPage: "" });
    const shell = installFakeShell();
    shell.answer("track_analytics_event", null);
    openSettings(true);
    openSettings(true, "logs");
    openSettings(false);
    openSettings(true, "general");
    expect(sentEvents(shell)).toEqual([
      { event: productAreaOpened("settings") },
      { event: productAreaOpened("settings") },
    ]);
    openSettings(false);
  });
});
