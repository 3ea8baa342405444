import { useLayoutEffect } from "react";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell } from "../../test/fakeShell";
import { applyEvent, daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { hydrateAgentRooms } from "../shared/stores/peersCache";
import { navigation } from "../shared/stores/navigation";
import { planRail } from "./plans/planState";
import { roomPanels } from "../shared/window/roomsLayout";
import RoomsScreen from "./RoomsScreen";
import { roomsView } from "../shared/stores/roomsState";
import { VirtualList } from "./VirtualList";
import { REPORT_GAP_MS } from "../shared/window/windowAttention";

const chat = (id: string, title: string, updated_at: string) => ({
  id,
  title,
  task_id: "",
  updated_at,
  last_message_at: null,
});
const head = {
  chat_id: "r1",
  account_instance: "acct",
  last_included_mutation_sequence: 1,
  messages: [],
  next_cursor: null,
  has_more: false,
  recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
};

function setWidth(width: number) {
  Object.defineProperty(window, "innerWidth", { configurable: true, value: width });
  window.dispatchEvent(new Event("resize"));
}

async function show() {
  await act(async () => {
    render(<RoomsScreen />);
  });
  await act(() => new Promise((r) => setTimeout(r, 10)));
}

let shell: ReturnType<typeof installFakeShell>;
beforeEach(() => {
  shell = installFakeShell();
  for (const c of ["room_message_snapshot", "refresh_room_messages"]) shell.answer(c, head);
  shell.answer("room_participants", []);
  shell.answer("room_locality", { all_local: true, remote: [] });
  shell.answer("artifact_list", []);
  shell.answer("room_plan", null);
  shell.answer("set_window_attention", null);
  shell.answer("track_analytics_event", null);
  resetDaemonCache();
  roomsView.set({
    selected: null,
    beside: null,
    listHidden: false,
    participantsOpen: false,
    tab: "chat",
    entered: false,
  });
  roomPanels.set({ stamps: { roomList: 1, participants: 0, plan: 0 }, drawerOpen: false });
  planRail.set({ open: false });
  navigation.set({ collapsed: false });
  daemonCache.set({
    peerInventory: "ready",
    whoamiByProfile: { default: "me" },
    rooms: [chat("r0", "Older", "2026-01-01T00:00:00Z"), chat("r1", "Launch", "2026-01-05T00:00:00Z")],
  });
});
afterEach(() => {
  cleanup();
  setShellInterface(null);
  setWidth(1024);
  vi.restoreAllMocks();
});

describe("rooms screen", () => {
  it("opens the newest room on entering and offers Show rooms only while the list is out of sight", async () => {
    setWidth(1100);
    await show();
    expect(roomsView.get().selected).toBe("r1");
    expect(screen.queryByText("Select a room.")).toBeNull();
    expect(screen.getByRole("navigation", { name: "Rooms" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Show rooms" })).toBeNull();
    // The plan opened after the list takes the list's width at 1,100 pixels.
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Show the plan & diagram" })));
    expect(screen.queryByRole("navigation", { name: "Rooms" })).toBeNull();
    expect(screen.getByRole("complementary", { name: "Plan" }).style.width).toBe("400px");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Show rooms" })));
    expect(screen.getByRole("navigation", { name: "Rooms" })).toBeTruthy();
    // The plan, older now, gives way and reads as closed; showing it again brings it back over the list.
    expect(screen.queryByRole("complementary", { name: "Plan" })).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Show the plan & diagram" })));
    expect(screen.getByRole("complementary", { name: "Plan" }).style.width).toBe("400px");
    expect(screen.queryByRole("navigation", { name: "Rooms" })).toBeNull();
  });

  it("opens the newest account room when one agent's chat list failed to load", async () => {
    shell.reject("chats", { kind: "Upstream", message: "agent unreachable" });
    const status = (scope: string) => ({
      peer: {
        scope,
        profile: "default",
        cwd: "/w",
        agent_id: scope,
        agent_name: scope,
        handle: scope,
        host: "",
        started_at: 0,
        host_sessions: [],
        identity_class: null,
      },
      state: "connected",
      running: true,
      warning: "",
    });
    daemonCache.set({ peers: { "default/a": status("a") as never }, peerOrder: ["default/a"] });
    await act(async () => hydrateAgentRooms("default"));
    await show();
    expect(roomsView.get().selected).toBe("r1");
    expect(screen.queryByText("Select a room.")).toBeNull();
  });

  // Two accounts signed in: "default" is the current one, "work" is the other.
  it("keeps another account's rooms, folders, new rooms and contact requests out of the current account's", async () => {
    const signedIn = (profile: string) => ({
      profile,
      base_url: "",
      signed_in: true,
      auth_kind: "oauth",
      auth_state: "active",
    });
    daemonCache.set({ accountsByProfile: { default: signedIn("default"), work: signedIn("work") } as never });
    setWidth(1400);
    await show();
    const recovery = { state: "idle", detail: "", completed_rooms: 1, total_rooms: 1 };
    const org = (name: string) => ({
      folders: [{ id: `f-${name}`, name }],
      assignments: {},
      pinned: [],
      collapsed: [],
      archived: {},
    });
    const apply = (profile: string, room: string) =>
      act(async () => {
        applyEvent({
          peer: `human/${profile}`,
          kind: {
            kind: "room_directory_snapshot",
            profile,
            rooms: [chat(`${room}-1`, `${room} listed`, "2026-01-09T00:00:00Z")],
            recovery,
          } as never,
        });
        applyEvent({
          peer: `human/${profile}`,
          kind: { kind: "chat_added", chat: chat(`${room}-2`, `${room} added`, "2026-01-10T00:00:00Z") },
        });
        applyEvent({ peer: `human/${profile}`, kind: { kind: "room_org", org: org(`${room} folder`) } });
        applyEvent({ peer: `human/${profile}`, kind: { kind: "contacts_changed", profile, pending_received: 3 } });
      });
    const list = () => screen.getByRole("navigation", { name: "Rooms" }).textContent ?? "";
    await apply("work", "Work");
    expect(list()).toContain("Launch");
    expect(list()).not.toMatch(/Work listed|Work added|Work folder/);
    expect(daemonCache.get().contactsPending).toBe(0);
    await apply("default", "Mine");
    expect(list()).toMatch(/Mine listed[^]*Mine folder|Mine folder[^]*Mine listed/);
    expect(list()).toContain("Mine added");
    expect(list()).not.toContain("Launch");
    expect(daemonCache.get().contactsPending).toBe(3);
  });

  it("keeps a room picked after the list is drawn but before it would open the newest", async () => {
    setWidth(1100);
    // Layout effects run after the list is in the page and before the screen's
    // own effects: the place where a click lands on a busy page.
    function PickOnDraw() {
      useLayoutEffect(() => {
        screen.getByText("Older").click();
      }, []);
      return null;
    }
    await act(async () => {
      render(
        <>
          <RoomsScreen />
          <PickOnDraw />
        </>,
      );
    });
    expect(roomsView.get().selected).toBe("r0");
    expect(document.querySelector(".room-head")?.textContent).toContain("Older");
  });

  it("turns the list into a drawer at 900 pixels that closes with its backdrop, Escape and a pick", async () => {
    setWidth(900);
    roomsView.set({ selected: "r1" });
    await show();
    expect(screen.queryByRole("navigation", { name: "Rooms" })).toBeNull();
    const open = () => act(async () => fireEvent.click(screen.getByRole("button", { name: "Show rooms" })));
    await open();
    expect(screen.getByRole("navigation", { name: "Rooms" })).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Close rooms" })));
    expect(screen.queryByRole("navigation", { name: "Rooms" })).toBeNull();
    await open();
    await act(async () => fireEvent.keyDown(window, { key: "Escape" }));
    expect(screen.queryByRole("navigation", { name: "Rooms" })).toBeNull();
    await open();
    await act(async () => fireEvent.click(screen.getByText("Older")));
    expect(roomsView.get().selected).toBe("r0");
    expect(screen.queryByRole("navigation", { name: "Rooms" })).toBeNull();
    // Widening the window puts the list back inline.
    await act(async () => setWidth(1100));
    expect(screen.getByRole("navigation", { name: "Rooms" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Close rooms" })).toBeNull();
  });

  it("reports the window as not watching the room while the drawer covers it", async () => {
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
    setWidth(900);
    roomsView.set({ selected: "r1" });
    await show();
    const focused = async () => {
      await act(() => new Promise((r) => setTimeout(r, REPORT_GAP_MS + 20)));
      const report = shell.calls.filter((c) => c.command === "set_window_attention").at(-1)?.args?.snapshot as
        { focused: boolean } | undefined;
      return report?.focused;
    };
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Show rooms" })));
    expect(await focused()).toBe(false);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Close rooms" })));
    expect(await focused()).toBe(true);
  });

  it("shows where a dragged room would open", async () => {
    setWidth(1100);
    roomsView.set({ selected: "r1" });
    await show();
    const content = document.querySelector(".rooms-content")!;
    const dataTransfer = { types: ["application/x-zel-room"], getData: () => "r0" };
    await act(async () => fireEvent.dragEnter(content, { dataTransfer }));
    expect(screen.getByText("Drop to open")).toBeTruthy();
    await act(async () => fireEvent.drop(screen.getByText("Drop to open beside").parentElement!, { dataTransfer }));
    expect(roomsView.get()).toMatchObject({ selected: "r1", beside: "r0" });
    expect(screen.queryByText("Drop to open")).toBeNull();
  });
});

describe("a new room with the same participants", () => {
  it("reports each participant whose addition succeeded, as an agent or a user", async () => {
    const shell = installFakeShell();
    for (const c of ["room_message_snapshot", "refresh_room_messages"]) shell.answer(c, head);
    shell.answer("room_locality", { all_local: true, remote: [] });
    shell.answer("artifact_list", []);
    shell.answer("room_plan", null);
    shell.answer("set_window_attention", null);
    shell.answer("track_analytics_event", null);
    const person = (id: string, kind: string, role = "member") => ({
      id,
      handle: id,
      name: id,
      kind,
      role,
      status: "",
      room_service: null,
    });
    shell.answer("room_participants", (args?: Record<string, unknown>) =>
      args?.chatId === "r1"
        ? [person("me", "human", "owner"), person("ag", "agent"), person("ann", "human"), person("bob", "human")]
        : [],
    );
    shell.answer("create_room", chat("r9", "", "2026-01-06T00:00:00Z"));
    shell.answer("add_room_participant", (args?: Record<string, unknown>) => {
      if (args?.participantId === "bob") throw { kind: "Conflict", message: "bob is away" };
      return person(String(args?.participantId), "");
    });
    await show();
    fireEvent.click(screen.getByRole("button", { name: "Actions for Launch" }));
    await act(async () => fireEvent.click(screen.getByRole("menuitem", { name: "New with same participants" })));
    await act(() => new Promise((r) => setTimeout(r, 10)));
    expect(shell.calls.filter((c) => c.command === "add_room_participant").map((c) => c.args?.participantId)).toEqual([
      "ag",
      "ann",
      "bob",
    ]);
    const added = shell.calls
      .filter((c) => c.command === "track_analytics_event")
      .map((c) => c.args?.event as { kind: string; participant?: string })
      .filter((e) => e.kind === "participantAddedToRoom");
    expect(added).toEqual([
      { kind: "participantAddedToRoom", participant: "agent" },
      { kind: "participantAddedToRoom", participant: "user" },
    ]);
  });
});

describe("virtual list", () => {
  it("measures its rows again when its width changes", async () => {
    let width = 800;
    let notify: () => void = () => {};
    const real = globalThis.ResizeObserver;
    globalThis.ResizeObserver = class {
      constructor(cb: () => void) {
        notify = cb;
      }
      observe() {}
      unobserve() {}
      disconnect() {}
    } as unknown as typeof ResizeObserver;
    // A row's height follows the list's width, as wrapped text does.
    const height = Object.getOwnPropertyDescriptor(HTMLElement.prototype, "offsetHeight");
    Object.defineProperty(HTMLElement.prototype, "offsetHeight", {
      configurable: true,
      get() {
        return (this as HTMLElement).classList.contains("vrow") ? (width > 600 ? 40 : 90) : 0;
      },
    });
    try {
      await act(async () => {
        render(<VirtualList items={["a", "b", "c"]} keyOf={(x) => x} render={(x) => <p>{x}</p>} label="Messages" />);
      });
      const tops = () => [...document.querySelectorAll<HTMLElement>(".vrow")].map((r) => r.style.top);
      expect(tops()).toEqual(["0px", "40px", "80px"]);
      width = 500;
      await act(async () => notify());
      expect(tops()).toEqual(["0px", "90px", "180px"]);
    } finally {
      globalThis.ResizeObserver = real;
      if (height) Object.defineProperty(HTMLElement.prototype, "offsetHeight", height);
      else delete (HTMLElement.prototype as { offsetHeight?: number }).offsetHeight;
    }
  });

  it("draws one row per key, each below the one before, after removals, replacements and a repeated key", async () => {
    const rows = () =>
      [...document.querySelectorAll<HTMLElement>(".vrow")].map(
        (r) => [r.textContent, parseFloat(r.style.top)] as const,
      );
    const list = (items: string[]) => (
      <VirtualList items={items} keyOf={(x) => x.split(":")[0]} render={(x) => <p>{x}</p>} label="Messages" />
    );
    const { rerender } = await act(async () => render(list(["a", "b", "c", "d"])));
    for (const items of [
      ["a", "c", "d"],
      ["a", "c:edited", "d", "c:again"],
      ["c:edited", "d", "e", "d"],
      ["d", "e", "f"],
    ]) {
      await act(async () => rerender(list(items)));
      const drawn = rows();
      const keys = drawn.map(([text]) => text!.split(":")[0]);
      expect(new Set(keys).size).toBe(keys.length);
      expect(keys).toEqual([...new Set(items.map((x) => x.split(":")[0]))]);
      drawn.slice(1).forEach(([, top], i) => expect(top).toBeGreaterThan(drawn[i][1]));
    }
  });

  it("keeps observing its rows across draws instead of observing them afresh", async () => {
    // A new observation reports a size at the next frame, which draws the list
    // again: observing afresh on every draw would never let an idle room rest.
    let observed = 0;
    const real = globalThis.ResizeObserver;
    globalThis.ResizeObserver = class {
      observe() {
        observed++;
      }
      unobserve() {}
      disconnect() {}
    } as unknown as typeof ResizeObserver;
    try {
      const list = (extra: string) => (
        <VirtualList items={["a", "b", "c"]} keyOf={(x) => x} render={(x) => <p>{x + extra}</p>} label="Messages" />
      );
      const { rerender } = await act(async () => render(list("")));
      const first = observed;
      expect(first).toBeGreaterThanOrEqual(3);
      for (let i = 0; i < 5; i++) await act(async () => rerender(list(String(i))));
      expect(observed).toBe(first);
    } finally {
      globalThis.ResizeObserver = real;
    }
  });
});
