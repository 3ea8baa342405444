import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { IpcFailure } from "../../api";
import { setShellInterface } from "../../bridge";
import { installFakeShell, tick } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import {
  addApiKey,
  cancelSignIn,
  checkOrganizationUrl,
  currentProfile,
  failurePhase,
  gateStatus,
  resetSignInState,
  signInStore,
  startBrowserSignIn,
  stopAccountsRetry,
} from "../shared/session/signIn";
import { CLOSE_REQUESTED_EVENT, SignInGate, STARTUP_BOUND_MS } from "./SignInGate";
import { SignInScreen } from "./SignInScreen";

const account = (profile: string, signed_in = true) =>
  ({ profile, base_url: "", signed_in, auth_kind: "oauth", auth_state: "active" }) as never;

beforeEach(() => {
  resetDaemonCache();
  resetSignInState();
});
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

describe("accounts", () => {
  it("prefers the default profile among signed-in accounts", () => {
    expect(currentProfile({ work: account("work"), default: account("default") })).toBe("default");
    expect(currentProfile({ work: account("work"), alpha: account("alpha") })).toBe("alpha");
    expect(currentProfile({ default: account("default", false) })).toBe("default");
  });

  it("gates on whether any account is signed in", () => {
    expect(gateStatus(false, {})).toBe("loading");
    expect(gateStatus(true, { a: account("a", false) })).toBe("signedOut");
    expect(gateStatus(true, { a: account("a") })).toBe("signedIn");
  });
});

describe("failurePhase", () => {
  const ipc = (kind: string, message = "") => new IpcFailure({ kind, message } as never);
  it.each([
    [new Error("sign-in cancelled"), { phase: "cancelled" }],
    [new Error("Timed out waiting for you to finish signing in"), { phase: "expired" }],
    [ipc("DaemonOffline", "network down"), { phase: "localServiceError" }],
    [ipc("Startup", "x"), { phase: "localServiceError" }],
    [ipc("Upstream", "Couldn't reach the identity provider"), { phase: "networkError" }],
    [
      ipc("Upstream", "acme.example does not support Zel sign-in"),
      { phase: "rejected", reason: "unsupportedOrganization" },
    ],
    [ipc("Upstream", "invalid_grant"), { phase: "rejected", reason: "authentication" }],
    [ipc("Internal", "disk full"), { phase: "setupError" }],
  ])("%s", (error, phase) => expect(failurePhase(error)).toEqual(phase));
});

describe("organization URL", () => {
  it.each([
    ["", "Enter your organization URL."],
    ["acme.orvo.example", undefined],
    ["https://acme.orvo.example/", undefined],
    ["http://acme.orvo.example", "Enter a valid organization URL."],
    ["acme.orvo.example/team", "Enter a valid organization URL."],
    ["https://user:pw@acme.orvo.example", "Enter a valid organization URL."],
    ["https://acme.orvo.example?x=1", "Enter a valid organization URL."],
    ["https://acme.orvo.example#top", "Enter a valid organization URL."],
  ])("%j", (input, error) => expect(checkOrganizationUrl(input).error).toBe(error));

  it("puts https in front of a bare host", () => {
    expect(checkOrganizationUrl("acme.orvo.example").url).toBe("https://acme.orvo.example");
  });
});

describe("browser sign-in", () => {
  it("follows progress of its own attempt only", async () => {
    const shell = installFakeShell();
    let finish: (v: unknown) => void = () => {};
    shell.answer("sign_in", () => new Promise((r) => (finish = r)));
    shell.answer("track_analytics_event", null);
    shell.answer("accounts", []);
    const run = startBrowserSignIn("default");
    await tick();
    const attempt = signInStore.get().attempt;
    shell.fire("sign-in-event", { kind: "browserUrl", attempt: "someone-else", url: "https://x", opened: true });
    expect(signInStore.get().phase).toEqual({ phase: "pending" });
    shell.fire("sign-in-event", { kind: "browserUrl", attempt, url: "https://idp/login", opened: false });
    expect(signInStore.get().phase).toEqual({ phase: "pending", url: "https://idp/login", opened: false });
    expect(shell.calls.find((c) => c.command === "sign_in")?.args).toEqual({
      profile: "default",
      baseUrl: "",
      device: false,
      attempt,
    });
    finish({ profile: "default", base_url: "", handle: "ada" });
    await run;
    expect(signInStore.get().phase).toEqual({ phase: "idle" });

    // A device code is no flow this window offers: the attempt ends, the core
    // is told to stop waiting, and a new attempt can start.
    let fail: (e: unknown) => void = () => {};
    shell.answer("sign_in", () => new Promise((_, r) => (fail = r)));
    shell.answer("cancel_sign_in", null);
    const second = startBrowserSignIn("default");
    await tick();
    const device = signInStore.get().attempt;
    shell.fire("sign-in-event", {
      kind: "deviceCode",
      attempt: device,
      verification_url: "https://idp/device",
      user_code: "ABCD",
    });
    expect(signInStore.get()).toMatchObject({
      phase: { phase: "rejected", reason: "authentication" },
      attempt: null,
      lifecycle: null,
    });
    expect(shell.calls.find((c) => c.command === "cancel_sign_in")?.args).toEqual({ attempt: device });
    fail({ kind: "Upstream", message: "sign-in cancelled" });
    await second;
    expect(signInStore.get().phase).toEqual({ phase: "rejected", reason: "authentication" });
    void startBrowserSignIn("default");
    expect(signInStore.get().phase).toEqual({ phase: "pending" });
  });

  it("cancels before the call without asking the core", async () => {
    const shell = installFakeShell();
    shell.answer("track_analytics_event", null);
    const run = startBrowserSignIn("default");
    await cancelSignIn();
    await run;
    expect(signInStore.get().phase).toEqual({ phase: "cancelled" });
    expect(shell.count("sign_in")).toBe(0);
    expect(shell.count("cancel_sign_in")).toBe(0);
  });

  it("reports a failed cancellation, which a retry repeats", async () => {
    const shell = installFakeShell();
    shell.answer("track_analytics_event", null);
    shell.answer("sign_in", () => new Promise(() => {}));
    shell.reject("cancel_sign_in", { kind: "Internal", message: "x" });
    void startBrowserSignIn("default");
    await tick();
    await cancelSignIn();
    expect(signInStore.get().phase).toEqual({ phase: "cancelFailed" });
    shell.answer("cancel_sign_in", null);
    await cancelSignIn();
    expect(signInStore.get().phase).toEqual({ phase: "cancelled" });
    expect(shell.count("cancel_sign_in")).toBe(2);
  });
});

describe("a failed sign-in keeps its cause", () => {
  const conflict = "This device already has an account for another Orvo server. Remove it before signing in here.";
  it.each([
    ["an organization sign-in", "browser", { kind: "Conflict", message: conflict }, "setupError", conflict, conflict],
    [
      "an API key",
      "apiKey",
      { kind: "Upstream", message: "invalid api key" },
      "rejected",
      "invalid api key",
      "invalid api key",
    ],
    [
      "a browser sign-in without the daemon",
      "browser",
      { kind: "DaemonOffline", message: "dialing daemon: /run/zel.sock: refused" },
      "localServiceError",
      null,
      "Daemon offline: dialing daemon: /run/zel.sock: refused",
    ],
  ])(
    "%s shows the core's own text under the advice, and logs the cause",
    async (_, method, error, phase, detail, cause) => {
      const shell = installFakeShell();
      shell.answer("track_analytics_event", null);
      shell.answer("plugin:log|log", null);
      shell.reject(method === "browser" ? "sign_in" : "add_account", error);
      if (method === "browser") await startBrowserSignIn("default", "https://acme.orvo.example");
      else await addApiKey("default", "", "key");
      expect(signInStore.get()).toMatchObject({ phase: { phase }, failure: detail });
      const logged = shell.calls.filter((c) => c.command === "plugin:log|log").map((c) => String(c.args?.message));
      expect(logged.some((m) => m.includes(cause))).toBe(true);
      // A new attempt starts without the old cause.
      shell.answer("sign_in", () => new Promise(() => {}));
      void startBrowserSignIn("default");
      expect(signInStore.get().failure).toBeNull();
    },
  );

  it("makes a refusal that says what to do the headline, in place of advice that cannot help", async () => {
    const shell = installFakeShell();
    shell.answer("track_analytics_event", null);
    shell.answer("plugin:log|log", null);
    render(<SignInScreen />);
    fireEvent.click(screen.getByText("Organization sign-in"));
    shell.reject("sign_in", { kind: "Conflict", message: conflict });
    await act(() => startBrowserSignIn("default", "https://acme.orvo.example"));
    expect(screen.getByRole("alert").textContent).toBe(conflict);
    expect(screen.queryByText(/Quit and reopen Zel/)).toBeNull();
    expect(screen.queryByText("Details")).toBeNull();
  });

  it("offers to delete the local data of the accounts a Conflict names, and then to sign in again", async () => {
    const shell = installFakeShell();
    shell.answer("track_analytics_event", null);
    shell.answer("plugin:log|log", null);
    shell.answer("delete_local_account_data", null);
    shell.answer("accounts", []);
    daemonCache.set({ accountsByProfile: { work: account("work", false), personal: account("personal", false) } });
    render(<SignInScreen />);
    shell.reject("sign_in", { kind: "Conflict", message: conflict });
    await act(() => startBrowserSignIn("default"));
    expect(screen.getByText("Profile personal")).toBeTruthy();
    const buttons = screen.getAllByRole("button", { name: "Delete local data" });
    expect(buttons).toHaveLength(2);
    fireEvent.click(buttons[1]);
    const dialog = screen.getByRole("dialog");
    expect(dialog.textContent).toContain(
      "This removes work's local metadata, rooms, peers, and cached data from this device. It does not delete your Orvo account.",
    );
    await act(async () => fireEvent.click(within(dialog).getByRole("button", { name: "Delete local data" })));
    expect(shell.calls.find((c) => c.command === "delete_local_account_data")?.args).toEqual({ profile: "work" });
    expect(screen.queryByText(conflict)).toBeNull();
    expect(screen.getByRole("button", { name: "Connect to Orvo" })).toBeTruthy();
    stopAccountsRetry();
  });

  it("shows the core's text under advice only when it says more than the advice", async () => {
    installFakeShell();
    render(<SignInScreen />);
    act(() =>
      signInStore.set({ phase: { phase: "networkError" }, failure: "Orvo couldn’t be reached", conflict: null }),
    );
    expect(screen.getByText("Orvo couldn’t be reached.")).toBeTruthy();
    expect(screen.queryByText("Details")).toBeNull();
    act(() => signInStore.set({ failure: "tls handshake: certificate expired" }));
    expect(screen.getByText("Details")).toBeTruthy();
  });

  it.each(["main", "organization"])(
    "offers to retry a failed cancellation on the %s view, which cancels again",
    async (view) => {
      const shell = installFakeShell();
      shell.answer("track_analytics_event", null);
      shell.answer("sign_in", () => new Promise(() => {}));
      shell.reject("cancel_sign_in", { kind: "Internal", message: "x" });
      render(<SignInScreen />);
      if (view === "organization") fireEvent.click(screen.getByText("Organization sign-in"));
      await act(async () => {
        void startBrowserSignIn("default");
        await tick();
      });
      await act(() => cancelSignIn());
      const text = document.body.textContent ?? "";
      expect(text).toContain(
        view === "main"
          ? "Zel couldn’t cancel sign-in.Retry cancellation."
          : "Zel couldn’t cancel sign-in. Retry cancellation.",
      );
      expect(screen.queryByText("Complete sign-in in your browser.")).toBeNull();
      shell.answer("cancel_sign_in", null);
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Retry cancellation" })));
      expect(shell.count("cancel_sign_in")).toBe(2);
      expect(signInStore.get().phase).toEqual({ phase: "cancelled" });
    },
  );
});

describe("the start-up read", () => {
  afterEach(() => {
    stopAccountsRetry();
    vi.useRealTimers();
  });

  it.each([
    [
      "a daemon that answers with an error",
      { kind: "Internal", message: "no such route" },
      "Zel couldn't read your accounts.",
      "no such route",
      false,
    ],
    ["a daemon without the route", { kind: "NotFound" }, "another version of zeld", null, false],
    [
      "no daemon at all",
      { kind: "DaemonOffline", message: "dialing daemon: /run/zel.sock: No such file or directory" },
      "Daemon offline.",
      null,
      true,
    ],
  ])(
    "with %s spins for a while, then says what failed and offers Retry",
    async (_name, error, heading, details, offline) => {
      vi.useFakeTimers();
      const shell = installFakeShell();
      shell.answer("plugin:log|log", null);
      shell.reject("accounts", error);
      render(
        <SignInGate>
          <p>signed in</p>
        </SignInGate>,
      );
      await act(() => vi.advanceTimersByTimeAsync(STARTUP_BOUND_MS - 500));
      expect(screen.getByText("Loading")).toBeTruthy();
      // It keeps reading all along, every 400 ms.
      expect(shell.count("accounts")).toBeGreaterThan(10);
      await act(() => vi.advanceTimersByTimeAsync(500));
      const panel = screen.getByRole("alert");
      expect(panel.textContent).toContain(heading);
      expect(panel.textContent).not.toMatch(/sock|dialing/);
      expect(screen.queryByText("Details") !== null).toBe(details !== null);
      if (details) expect(panel.textContent).toContain(details);
      expect(screen.queryByRole("button", { name: "Start daemon" }) !== null).toBe(offline);

      // Retry reads at once; a read that works lets the window in.
      shell.answer("accounts", [account("default")]);
      shell.answer("whoami", { id: "u-1" });
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Retry" })));
      await act(() => vi.advanceTimersByTimeAsync(0));
      expect(screen.getByText("signed in")).toBeTruthy();
    },
  );
});

describe("closing the window", () => {
  it("cancels a running sign-in attempt", async () => {
    const shell = installFakeShell();
    shell.answer("accounts", []);
    shell.answer("deployment_status", null);
    shell.answer("track_analytics_event", null);
    shell.answer("sign_in", () => new Promise(() => {}));
    shell.answer("cancel_sign_in", null);
    await act(async () => {
      render(<SignInGate>app</SignInGate>);
    });
    await act(async () => void startBrowserSignIn("default"));
    await act(tick);
    const attempt = signInStore.get().attempt;
    expect(signInStore.get().lifecycle).toBe("running");
    await act(async () => shell.fire(CLOSE_REQUESTED_EVENT, null));
    expect(shell.calls.find((c) => c.command === "cancel_sign_in")?.args).toEqual({ attempt });
    stopAccountsRetry();
  });
});

describe("the sign-in screen's background", () => {
  it("is the sign-in picture, a blurred copy behind a sharp one, under a scrim", async () => {
    const shell = installFakeShell();
    shell.answer("accounts", []);
    shell.answer("deployment_status", null);
    await act(async () => {
      render(<SignInGate>app</SignInGate>);
    });
    const backdrop = document.querySelector(".signin-backdrop")!;
    const layers = [...backdrop.children].map((e) => e.className);
    expect(layers).toEqual(["signin-picture blurred", "signin-picture sharp", "signin-scrim"]);
    const [blurred, sharp] = [...backdrop.querySelectorAll("img")].map((i) => i.getAttribute("src"));
    // The picture itself, inlined or by its file name.
    expect(blurred).toMatch(/^data:image\/svg\+xml|signin-picture/);
    expect(sharp).toBe(blurred);
    stopAccountsRetry();
  });
});
