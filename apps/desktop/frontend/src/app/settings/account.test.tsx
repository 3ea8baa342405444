import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { AccountInfo, IntegrationSetupSnapshot, ManagedSettingsStatusView } from "../../bindings";
import { setShellInterface } from "../../bridge";
import { managedSettings } from "../../policy";
import { installFakeShell, type FakeShell } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { ExpiredSessionDialog } from "../signin/ExpiredSessionDialog";
import { roomsView } from "../shared/stores/roomsState";
import { agentsView } from "../shared/stores/agentsView";
import { resetSignInState } from "../shared/session/signIn";
import { initials } from "../shared/ui/initials";
import { AccountPage } from "./AccountPage";
import { accountActions, accountBadge, deleteConfirmation, deploymentLines, DIAGNOSTICS_TEXT } from "./accountModel";
import { acceptSnapshot, IntegrationPicker, integrationSetup } from "./integrations";
import { pickerClaim } from "./settingsLogic";

const account = (over: Partial<AccountInfo> = {}): AccountInfo =>
  ({
    profile: "default",
    base_url: "https://orvo.example",
    signed_in: true,
    auth_kind: "oauth",
    auth_state: "active",
    identity: { handle: "ada", email: "ada@orvo.example", first_name: "Ada", last_name: "Lovelace" },
    ...over,
  }) as AccountInfo;

const policy = (
  over: Partial<ManagedSettingsStatusView> = {},
  server?: { source: string; locked: boolean },
): ManagedSettingsStatusView => ({
  fingerprint: "",
  errors: [],
  unknownKeys: [],
  ...over,
  values: server ? { "server.base_url": { effectiveValue: "https://orvo.acme.example:8443", ...server } as never } : {},
});

const deployment = (affected: string[]) =>
  ({
    hostname: "orvo.acme.example",
    source: "linux_machine_policy",
    locked: true,
    pinned: true,
    compatibility: "compatible",
    error: null,
    affected_profiles: affected,
    fingerprint: "f",
  }) as never;

let shell: FakeShell;
beforeEach(() => {
  resetDaemonCache();
  shell = installFakeShell();
  managedSettings.set({ status: null });
  resetSignInState();
  try {
    localStorage.clear();
  } catch {
    // jsdom always has one
  }
});
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

describe("account rules", () => {
  it.each([
    ["Claude (desktop)", "CL"],
    ["Codex (daemon)", "CO"],
    ["Ada Lovelace", "AL"],
    ["ada", "AD"],
    ["", "?"],
  ])("initials of %j are %s", (name, letters) => expect(initials(name)).toBe(letters));

  it.each([
    ["another server's account", "Different server", account(), true, ["unavailable", "deleteLocalData"]],
    [
      "an expired Orvo ID",
      "Needs sign-in",
      account({ auth_state: "auth_required" }),
      false,
      ["reconnect", "signInAgain", "signOut", "deleteLocalData"],
    ],
    [
      "an expired API key",
      "Needs sign-in",
      account({ auth_kind: "apiKey" as never, auth_state: "auth_required" }),
      false,
      ["signOut", "deleteLocalData"],
    ],
    [
      "one signed in elsewhere",
      "Signed in on another device",
      account({ auth_state: "superseded" }),
      false,
      ["signOut", "deleteLocalData"],
    ],
    ["a signed-in one", "Signed in", account(), false, ["signOut", "deleteLocalData"]],
    ["a signed-out one", "Signed out", account({ signed_in: false }), false, ["deleteLocalData"]],
  ])("%s shows %s", (_, badge, a, otherServer, actions) => {
    expect(accountBadge(a, otherServer as boolean)).toBe(badge);
    expect(accountActions(a, otherServer as boolean)).toEqual(actions);
  });

  it.each([
    ["no policy", null, { source: "Orvo Cloud default", host: null, managed: false, diagnostics: null }],
    [
      "an administrator's locked server",
      policy({}, { source: "linuxMachinePolicy", locked: true }),
      { source: "Administrator policy", host: "orvo.acme.example:8443", managed: true, diagnostics: null },
    ],
    [
      "a local server the user may edit",
      policy({}, { source: "localOnPrem", locked: false }),
      { source: "Local server configuration", host: "orvo.acme.example:8443", managed: false, diagnostics: null },
    ],
    [
      "an unknown key",
      policy({ unknownKeys: ["screen.bogus"] }),
      { source: "Orvo Cloud default", host: null, managed: false, diagnostics: DIAGNOSTICS_TEXT },
    ],
    [
      "an invalid entry",
      policy({ errors: [{ key: "updates.ring", source: "linuxMachinePolicy", kind: "invalidValue", message: "" }] }),
      { source: "Orvo Cloud default", host: null, managed: false, diagnostics: DIAGNOSTICS_TEXT },
    ],
  ])("the deployment with %s", (_, status, lines) => expect(deploymentLines(status)).toEqual(lines));

  it.each([
    [
      "default",
      "This removes this account's local metadata, rooms, peers, and cached data from this device. It does not delete your Orvo account.",
    ],
    [
      "work",
      "This removes work's local metadata, rooms, peers, and cached data from this device. It does not delete your Orvo account.",
    ],
  ])("deleting %s asks to confirm", (profile, text) => expect(deleteConfirmation(profile)).toBe(text));
});

describe("account page", () => {
  function show(accounts: AccountInfo[], affected: string[] = []) {
    shell.answer("accounts", accounts);
    daemonCache.set({
      accountsByProfile: Object.fromEntries(accounts.map((a) => [a.profile, a])),
      deploymentStatus: deployment(affected),
    });
    render(<AccountPage />);
  }

  it("deletes local data only after the confirmation, and says so when the core refuses", async () => {
    shell.reject("delete_local_account_data", { kind: "Internal", message: "locked" });
    show([account({ profile: "work" })]);
    fireEvent.click(screen.getByRole("button", { name: "Remove data for Ada Lovelace" }));
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText(deleteConfirmation("work"))).toBeTruthy();
    expect(shell.count("delete_local_account_data")).toBe(0);
    await act(async () => void fireEvent.click(within(dialog).getByRole("button", { name: "Delete local data" })));
    expect(shell.calls.find((c) => c.command === "delete_local_account_data")?.args).toEqual({ profile: "work" });
    expect(screen.getByRole("alert").textContent).toBe(
      "Zel couldn't remove local data. The account may still be stored on this device. Retry or check Logs.",
    );
  });

  it.each([
    ["sign-out", "End session", "sign_out_account"],
    ["removing local data", "Remove data for Ada Lovelace", "delete_local_account_data"],
  ])(
    "%s leaves no selection of the old account: no room, and the Agents list, not its agent",
    async (_n, button, command) => {
      shell.answer(command, null);
      roomsView.set({ selected: "r1" });
      agentsView.set({ view: { kind: "detail", key: "default/builder" } });
      show([account()]);
      await act(async () => void fireEvent.click(screen.getByRole("button", { name: button })));
      const dialog = screen.queryByRole("dialog");
      if (dialog)
        await act(async () => void fireEvent.click(within(dialog).getByRole("button", { name: "Delete local data" })));
      expect(shell.count(command)).toBe(1);
      expect(roomsView.get().selected).toBeNull();
      expect(agentsView.get().view).toEqual({ kind: "list" });
    },
  );

  it("shows a failed sign-out, which the gate ignores", async () => {
    shell.reject("sign_out_account", { kind: "Internal", message: "keyring locked" });
    roomsView.set({ selected: "r1" });
    show([account()]);
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "End session" })));
    expect(shell.count("sign_out_account")).toBe(1);
    expect(roomsView.get().selected).toBeNull();
    expect(screen.getByRole("alert").textContent).toBe(
      "Zel couldn't sign out this account. It may still be stored on this device. Try again or check Logs.",
    );
  });

  it("offers another server's account only its removal, and an expired one a new sign-in", async () => {
    shell.answer("track_analytics_event", null);
    shell.answer("sign_in", () => new Promise(() => {}));
    show(
      [
        account({ profile: "old", base_url: "https://orvo.example" }),
        account({ profile: "default", auth_state: "auth_required" }),
      ],
      ["old"],
    );
    const [old, expired] = screen.getAllByRole("listitem");
    expect(within(old).getByText("Different server")).toBeTruthy();
    expect(within(old).queryByRole("button", { name: "End session" })).toBeNull();
    expect(within(expired).getByText("Needs sign-in")).toBeTruthy();
    expect(
      screen.getByText(
        "This account belongs to orvo.example. Restore that deployment or remove the account before signing in here.",
      ),
    ).toBeTruthy();
    expect(screen.getAllByText("AL")).toHaveLength(2);
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Reconnect Orvo ID" })));
    expect(shell.calls.find((c) => c.command === "sign_in")?.args).toMatchObject({
      profile: "default",
      baseUrl: "https://orvo.example",
    });
    expect((screen.getByRole("button", { name: "Sign in again" }) as HTMLButtonElement).disabled).toBe(true);
    // The attempt shows here, and can be cancelled here.
    expect(screen.getByText("Complete sign-in in your browser.")).toBeTruthy();
    shell.answer("cancel_sign_in", null);
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Cancel sign-in" })));
    expect(shell.count("cancel_sign_in")).toBe(1);
    expect(screen.getByText("Sign-in was cancelled.")).toBeTruthy();
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Dismiss" })));
    expect(screen.queryByText("Sign-in was cancelled.")).toBeNull();
  });
});

describe("one modal at a time", () => {
  const pending = (providers: string[]): IntegrationSetupSnapshot =>
    ({
      snapshot_revision: 1,
      install_record_revision: 1,
      providers: [],
      pending_later_provider: null,
      first_scan: { kind: "pendingChoice", claim_id: "c", launch_nonce: "n", providers },
    }) as never;

  it.each([
    [["claude"], true],
    [[], false],
  ])("a first scan that found %j offers the picker: %s", (providers, offered) => {
    expect(!!pickerClaim(pending(providers))).toBe(offered);
  });

  it("shows the picker after the expired-session dialog is put off, never both", async () => {
    shell.answer("integration_setup_status", pending(["claude"]));
    daemonCache.set({ accountsByProfile: { default: account({ auth_state: "auth_required" }) } });
    integrationSetup.set({ snapshot: null });
    acceptSnapshot(pending(["claude"]));
    render(
      <>
        <IntegrationPicker />
        <ExpiredSessionDialog />
      </>,
    );
    await act(async () => {});
    expect(screen.getAllByRole("dialog").map((d) => d.querySelector("h2")?.textContent)).toEqual([
      "Sign in to Orvo again",
    ]);
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Not now" })));
    expect(screen.getAllByRole("dialog").map((d) => d.querySelector("h2")?.textContent)).toEqual([
      "Detected coding agents",
    ]);
  });
});
