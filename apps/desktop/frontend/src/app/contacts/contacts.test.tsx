import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ContactsOverview, DiscoverySnapshot } from "../../bindings";
import { installFakeShell, tick, type FakeShell } from "../../test/fakeShell";
import { managedSettings } from "../../policy";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import ContactsScreen from "./ContactsScreen";
import { filterRows, flattenOverview, invitation, sentNotice } from "../shared/contacts/contactsModel";
import SonarScreen from "./SonarScreen";
import { lastSeen, membersText, sonarDot, summary, taskText } from "./sonarModel";

const snapshot = (over: Record<string, unknown> = {}) => ({
  contacts: [],
  received: [],
  sent: [],
  contacts_truncated: false,
  received_truncated: false,
  sent_truncated: false,
  ...over,
});
const OVERVIEW: ContactsOverview = {
  scopes: [
    {
      scope: "",
      label: "",
      error: "",
      snapshot: snapshot({
        received: [
          { id: "rq1", status: "pending", message: "hi!", kind: "user", name: "Grace Hopper", handle: "grace" },
        ],
        contacts: [{ id: "c1", contact_id: "u-linus", kind: "user", name: "Linus", handle: "@linus", email: "" }],
      }),
    },
    {
      scope: "ag-1",
      label: "Builder",
      error: "",
      snapshot: snapshot({
        sent: [{ id: "rq2", status: "pending", message: "", kind: "agent", name: "", handle: "ada/reviewer" }],
      }),
    },
    { scope: "ag-2", label: "Writer", error: "agent offline", snapshot: null },
  ],
};

describe("the contacts model", () => {
  it("flattens every scope into rows tagged with the scope and keeps the failed scopes", () => {
    const v = flattenOverview(OVERVIEW);
    expect(v.scopes).toEqual([
      { scope: "", label: "You" },
      { scope: "ag-1", label: "Builder" },
      { scope: "ag-2", label: "Writer" },
    ]);
    expect(v.received).toEqual([
      { id: "rq1", kind: "User", name: "Grace Hopper", handle: "grace", message: "hi!", scope: "", label: "You" },
    ]);
    expect(v.sent[0]).toMatchObject({ id: "rq2", kind: "Agent", scope: "ag-1", label: "Builder" });
    expect(v.failed).toEqual([{ scope: "ag-2", label: "Writer", error: "agent offline" }]);
    expect(filterRows([...v.received, ...v.contacts, ...v.sent], "all", "@LIN").map((r) => r.id)).toEqual(["c1"]);
    expect(filterRows([...v.received, ...v.contacts, ...v.sent], "ag-1", "").map((r) => r.id)).toEqual(["rq2"]);
    expect(flattenOverview(null).received).toEqual([]);
  });

  it("words the outcome of a request", () => {
    expect(sentNotice("approved", "Grace", "grace")).toBe("Connected with Grace!");
    expect(sentNotice("pending", "", "grace")).toBe("Request sent to grace.");
  });

  it("writes the invitation from the signed-in identity", () => {
    const inv = invitation({ first_name: "Ada", last_name: "Lovelace", handle: "ada" }, "https://orvo.example");
    expect(inv.subject).toBe("Ada Lovelace invited you to Orvo");
    expect(inv.body.split("\r\n")).toEqual([
      "Hi,",
      "",
      "I'm using Orvo to chat and work with AI agents, and I'd like to connect with you there.",
      "",
      "1. Sign up: https://orvo.example",
      "2. Get the zel app: https://orvo.example/docs/zel#install",
      "3. Once you're in, send me a connection request - my handle is @ada",
      "",
      "See you there!",
      "Ada Lovelace",
    ]);
    expect(inv.mailto).toBe(`mailto:?subject=${encodeURIComponent(inv.subject)}&body=${encodeURIComponent(inv.body)}`);
    expect(inv.text).toBe(`${inv.subject}\r\n\r\n${inv.body}`);
    const anonymous = invitation({}, "https://orvo.example");
    expect(anonymous.subject).toBe("A friend invited you to Orvo");
    expect(anonymous.body).not.toContain("3. ");
    expect(invitation({ handle: "ada" }, "x").subject).toBe("ada invited you to Orvo");
    // The download link is the product's own page, whatever deployment the account is on.
    expect(invitation({}, "https://acme.orvo.example").body).toContain(
      "2. Get the zel app: https://orvo.example/docs/zel#install\r\n",
    );
  });
});

let shell: FakeShell;
beforeEach(() => {
  resetDaemonCache();
  shell = installFakeShell();
  shell.answer("contacts_overview", OVERVIEW);
  shell.answer("open_in_orvo", null);
});
afterEach(cleanup);

async function showContacts() {
  await act(async () => {
    render(<ContactsScreen />);
  });
  await act(tick);
}

async function send(handle: string) {
  fireEvent.change(screen.getByPlaceholderText("@handle or owner/agent…"), { target: { value: handle } });
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name: "Send request" }));
  });
  await act(tick);
}

describe("the Contacts section", () => {
  it("shows the sections with their counts, the failed scope, and the badge count", async () => {
    await showContacts();
    expect(screen.getByText("Needs attention (1)")).toBeTruthy();
    expect(screen.getByText("Connections (1)")).toBeTruthy();
    expect(screen.getByText("Sent, awaiting reply (1)")).toBeTruthy();
    expect(screen.getByText("Some contacts for Writer are not shown.")).toBeTruthy();
    expect(daemonCache.get().contactsPending).toBe(1);
    fireEvent.change(screen.getByPlaceholderText("Search name or @handle…"), { target: { value: "nobody" } });
    expect(screen.getByText("Nothing matches the current filter.")).toBeTruthy();
  });

  it("says which scopes' lists were cut short, once a scope", async () => {
    const cut = structuredClone(OVERVIEW);
    cut.scopes[1].snapshot = { ...cut.scopes[1].snapshot!, contacts_truncated: true, sent_truncated: true };
    shell.answer("contacts_overview", cut);
    await showContacts();
    expect(screen.getAllByText("Some contacts for Builder are not shown.")).toHaveLength(1);
    expect(screen.getByText("Some contacts for Writer are not shown.")).toBeTruthy();
  });

  it("sends a request after resolving the handle, and answers a received one", async () => {
    shell.answer("contact_resolve", { kind: "user", name: "Linus T", handle: "linus" });
    shell.answer("contact_request_create", {
      id: "rq9",
      status: "pending",
      message: "",
      kind: "user",
      name: "Linus T",
      handle: "linus",
    });
    shell.answer("contact_request_respond", null);
    await showContacts();
    await send("linus");
    expect(screen.getByText("Request sent to Linus T.")).toBeTruthy();
    expect(shell.calls.find((c) => c.command === "contact_request_create")?.args).toEqual({
      profile: "",
      agentId: "",
      handle: "linus",
      message: "",
    });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Approve" }));
    });
    expect(shell.calls.find((c) => c.command === "contact_request_respond")?.args).toEqual({
      profile: "",
      agentId: "",
      requestId: "rq1",
      action: "approve",
    });
  });

  it("connects at once when the other side had asked already", async () => {
    shell.answer("contact_resolve", { kind: "user", name: "Grace Hopper", handle: "grace" });
    shell.answer("contact_request_create", {
      id: "rq1",
      status: "approved",
      message: "",
      kind: "user",
      name: "Grace Hopper",
      handle: "grace",
    });
    await showContacts();
    await send("grace");
    expect(screen.getByText("Connected with Grace Hopper!")).toBeTruthy();
  });

  it("offers an invitation for a handle that does not exist, and words other failures", async () => {
    shell.reject("contact_resolve", { kind: "Upstream", message: "handle Not Found" });
    await showContacts();
    await send("nobody");
    expect(screen.getByRole("alert").textContent).toBe("No contact was found for that handle.");
    expect(screen.getByText("Not on Orvo yet? Send them an invitation instead.")).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Open in Gmail" }));
    });
    expect(String(shell.calls.find((c) => c.command === "open_in_orvo")?.args?.url)).toMatch(
      /^https:\/\/mail\.google\.com\/mail\/\?view=cm/,
    );
    shell.reject("contact_resolve", { kind: "DaemonOffline", message: "socket closed" });
    await send("someone");
    expect(screen.getByRole("alert").textContent).toBe(
      "Zel couldn't update contacts. Check the connection and try again.",
    );
    // A core without the command is no unknown handle.
    shell.reject("contact_resolve", "Command contact_resolve not found");
    await send("someone");
    expect(screen.getByRole("alert").textContent).toBe(
      "Zel couldn't update contacts. Check the connection and try again.",
    );
  });

  it("says it could not load, with a retry", async () => {
    shell.reject("contacts_overview", { kind: "Internal", message: "boom" });
    await showContacts();
    expect(screen.getByRole("alert").textContent).toContain(
      "Zel couldn't load contacts. Check the connection and try again.",
    );
    shell.answer("contacts_overview", OVERVIEW);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    });
    await act(tick);
    expect(screen.getByText("Connections (1)")).toBeTruthy();
  });
});

const counts = (pending: number, in_progress: number, completed: number) => ({ pending, in_progress, completed });
const DISCOVERED: DiscoverySnapshot = {
  discoverable: true,
  multicast: "ok",
  share_room_titles: true,
  share_cost: true,
  users: [
    {
      user_id: "u1",
      owner_handle: "grace",
      display_name: "Grace",
      last_seen_ms: 0,
      online: true,
      agents: [
        {
          agent_id: "a1",
          handle: "grace/cc",
          name: "CC",
          state: "connected",
          activity: { kind: "tool", name: "shell" },
          tasks: counts(1, 1, 2),
          cost: 1.5,
        },
        {
          agent_id: "a2",
          handle: "grace/idle",
          name: "Idle",
          state: "connected",
          activity: { kind: "idle" },
          tasks: counts(0, 0, 0),
          cost: 0,
        },
      ],
      teams: [{ chat_id: "t1", title: "", members: ["grace", "ada", "linus", "ken"], tasks: counts(1, 1, 2), cost: 2 }],
    },
    {
      user_id: "u2",
      owner_handle: "ken",
      display_name: "",
      last_seen_ms: 0,
      online: false,
      agents: [],
      teams: [{ chat_id: "t1", title: "", members: ["grace", "ada", "linus", "ken"], tasks: counts(1, 1, 2), cost: 2 }],
    },
  ],
};

describe("Sonar", () => {
  it("summarises people, agents, work, teams and cost", () => {
    expect(summary(DISCOVERED)).toBe("2 people · 2 agents · 1 working · 1 teams · $1.50 total");
    expect(summary({ ...DISCOVERED, users: [] })).toBe("0 people · 0 agents · 0 working · 0 teams");
    expect(membersText(["a", "b", "c", "d"])).toBe("a, b +2");
    expect(membersText([])).toBe("No members visible.");
    expect(taskText(counts(1, 1, 2))).toBe(" · 2/4 done");
    expect(lastSeen(1_000, 1_000 + 5 * 60_000)).toBe("5 minutes ago");
  });

  it("gives the sidebar dot the switch's state, policy first, and the multicast warning", () => {
    const asIs = (current: boolean) => current;
    expect(sonarDot(null, asIs)).toBeNull();
    expect(sonarDot(DISCOVERED, asIs)).toEqual({ tone: "on", label: "Discovery on" });
    expect(sonarDot({ ...DISCOVERED, multicast: "blocked" }, asIs)).toEqual({
      tone: "warn",
      label: "Discovery on — multicast blocked on this machine",
    });
    expect(sonarDot({ ...DISCOVERED, discoverable: false, multicast: "blocked" }, asIs)?.label).toBe("Discovery off");
    expect(sonarDot(DISCOVERED, () => false)?.tone).toBe("off");
    expect(sonarDot(DISCOVERED, asIs, true)).toEqual({ tone: "off", label: "Discovery unknown — daemon offline" });
  });

  it("reads every five seconds while visible and stops while hidden", async () => {
    vi.useFakeTimers();
    try {
      shell.answer("list_discovered", DISCOVERED);
      await act(async () => {
        render(<SonarScreen />);
      });
      await act(async () => {
        await vi.advanceTimersByTimeAsync(10);
      });
      expect(screen.getByRole("button", { name: "Open Grace" })).toBeTruthy();
      expect(screen.getByText("Discoverable")).toBeTruthy();
      const before = shell.count("list_discovered");
      await act(async () => {
        await vi.advanceTimersByTimeAsync(5_000);
      });
      expect(shell.count("list_discovered")).toBe(before + 1);
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
      document.dispatchEvent(new Event("visibilitychange"));
      await act(async () => {
        await vi.advanceTimersByTimeAsync(20_000);
      });
      expect(shell.count("list_discovered")).toBe(before + 1);
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
      document.dispatchEvent(new Event("visibilitychange"));
      await act(async () => {
        await vi.advanceTimersByTimeAsync(10);
      });
      expect(shell.count("list_discovered")).toBe(before + 2);
    } finally {
      vi.useRealTimers();
    }
  });

  it("takes the discovery switch from policy when policy fixes it", async () => {
    managedSettings.set({
      status: {
        fingerprint: "",
        errors: [],
        unknownKeys: [],
        values: {
          "discovery.lan.enabled": { effectiveValue: false, source: "linuxMachinePolicy", locked: true },
        },
      } as never,
    });
    try {
      shell.answer("list_discovered", DISCOVERED);
      await act(async () => {
        render(<SonarScreen />);
      });
      await act(tick);
      expect(screen.getByText("Discovery off")).toBeTruthy();
      expect(screen.getByText("Find people and agents on your network")).toBeTruthy();
    } finally {
      act(() => managedSettings.set({ status: null }));
    }
  });

  it("explains discovery that is off", async () => {
    shell.answer("list_discovered", { ...DISCOVERED, discoverable: false, users: [] });
    await act(async () => {
      render(<SonarScreen />);
    });
    await act(tick);
    expect(screen.getByText("Discovery off")).toBeTruthy();
    expect(
      screen.getByText("Enable Discoverable in Settings > General to find nearby people and agents."),
    ).toBeTruthy();
  });
});
