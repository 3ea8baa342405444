import { describe, expect, it } from "vitest";
import { buildAttentionReport, versionDrift } from "./attention";
import { roomPanels, roomsLayout, stampOpened, type LayoutInput } from "./roomsLayout";

const base: LayoutInput = {
  width: 1100,
  collapsed: false,
  roomSelected: true,
  open: { roomList: true, participants: false, plan: false },
  stamps: { roomList: 1, participants: 0, plan: 0 },
  planWidth: 400,
};

describe("rooms layout", () => {
  it("makes the room list a drawer below rail + sidebar + list with a room selected", () => {
    expect(roomsLayout({ ...base, width: 935 }).drawer).toBe(true);
    expect(roomsLayout({ ...base, width: 936 }).drawer).toBe(false);
    expect(roomsLayout({ ...base, width: 935, collapsed: true }).drawer).toBe(false);
    expect(roomsLayout({ ...base, width: 1000, roomSelected: false })).toEqual({
      drawer: false,
      widths: { roomList: 260 },
      overlay: null,
    });
  });

  it("hides the older panel first when a newer one is opened in a narrow window", () => {
    const narrow = { ...base, width: 1200, open: { roomList: false, participants: true, plan: true } };
    // Participants opened after the plan: participants stay, the plan does not fit.
    expect(roomsLayout({ ...narrow, stamps: { roomList: 0, participants: 3, plan: 2 } }).widths).toEqual({
      participants: 288,
    });
    // Plan opened after participants: the plan takes its room and participants go.
    expect(roomsLayout({ ...narrow, stamps: { roomList: 0, participants: 2, plan: 3 } }).widths).toEqual({ plan: 400 });
  });

  it("lets the plan shrink to its minimum and clamps its width", () => {
    const wide = {
      ...base,
      width: 176 + 500 + 300,
      open: { roomList: false, participants: false, plan: true },
      planWidth: 5000,
    };
    expect(roomsLayout(wide).widths).toEqual({ plan: 300 });
    expect(roomsLayout({ ...wide, width: 3000 }).widths).toEqual({ plan: 1400 });
    expect(roomsLayout({ ...wide, width: 176 + 500 + 279 }).widths).toEqual({});
  });
});

describe("rooms layout at the window sizes people use", () => {
  const none = { roomList: false, participants: false, plan: false };
  // Stamps: the list was open from the start (1); the later numbers are later openings.
  it.each([
    [
      "1100: the plan opened after the list takes its place; the conversation keeps 524 px",
      1100,
      false,
      { ...none, roomList: true, plan: true },
      { roomList: 1, participants: 0, plan: 2 },
      { drawer: false, widths: { plan: 400 }, overlay: null },
    ],
    [
      "1100: the list shown again after the plan hides the plan",
      1100,
      false,
      { ...none, roomList: true, plan: true },
      { roomList: 3, participants: 0, plan: 2 },
      { drawer: false, widths: { roomList: 260 }, overlay: null },
    ],
    [
      "1100: participants open from the start stay hidden beside the list",
      1100,
      false,
      { ...none, roomList: true, participants: true },
      { roomList: 1, participants: 0, plan: 0 },
      { drawer: false, widths: { roomList: 260 }, overlay: null },
    ],
    [
      "1100: participants and the plan never share the width with the list",
      1100,
      false,
      { roomList: true, participants: true, plan: true },
      { roomList: 1, participants: 2, plan: 3 },
      { drawer: false, widths: { plan: 400 }, overlay: null },
    ],
    [
      "1100: participants opened last take the plan's place",
      1100,
      false,
      { roomList: true, participants: true, plan: true },
      { roomList: 1, participants: 4, plan: 3 },
      { drawer: false, widths: { participants: 288 }, overlay: null },
    ],
    [
      "900: the list is a drawer and the plan floats over the messages",
      900,
      false,
      { ...none, roomList: true, plan: true },
      { roomList: 1, participants: 0, plan: 2 },
      { drawer: true, widths: {}, overlay: "plan" },
    ],
    [
      "900: participants float when they were opened last",
      900,
      false,
      { roomList: true, participants: true, plan: true },
      { roomList: 1, participants: 3, plan: 2 },
      { drawer: true, widths: {}, overlay: "participants" },
    ],
    [
      "900: participants open from the start stay hidden rather than cover the messages",
      900,
      false,
      { ...none, roomList: true, participants: true },
      { roomList: 1, participants: 0, plan: 0 },
      { drawer: true, widths: {}, overlay: null },
    ],
    [
      "900 with the sidebar collapsed: the list stays inline; the plan, newest, shrinks into 344 px",
      900,
      true,
      { ...none, roomList: true, plan: true },
      { roomList: 1, participants: 0, plan: 2 },
      { drawer: false, widths: { plan: 344 }, overlay: null },
    ],
  ] as const)("%s", (_name, width, collapsed, open, stamps, want) => {
    expect(roomsLayout({ ...base, width, collapsed, open: { ...open }, stamps: { ...stamps } })).toEqual(want);
  });

  it("gives a room window's panels the width beside a 500 px conversation", () => {
    const win = {
      ...base,
      sidebar: 0,
      open: { roomList: false, participants: true, plan: true },
      stamps: { roomList: 0, participants: 1, plan: 2 },
    };
    expect(roomsLayout({ ...win, width: 1200 })).toEqual({
      drawer: false,
      widths: { plan: 400, participants: 288 },
      overlay: null,
    });
    expect(roomsLayout({ ...win, width: 800 })).toEqual({ drawer: false, widths: { plan: 300 }, overlay: null });
    expect(roomsLayout({ ...win, width: 700 })).toMatchObject({ widths: {}, overlay: "plan" });
  });

  it("stamps each opening one above the largest", () => {
    roomPanels.set({ stamps: { roomList: 1, participants: 0, plan: 0 } });
    stampOpened("plan");
    stampOpened("participants");
    stampOpened("plan");
    expect(roomPanels.get().stamps).toEqual({ roomList: 1, participants: 3, plan: 4 });
  });
});

describe("window attention", () => {
  const page = { visible: true, focused: true, timeOrigin: 1000, now: 0.5 };
  it("joins two views of one chat into one entry with the union of their ids", () => {
    const report = buildAttentionReport(
      [
        { profile: "default", chatId: "c", messageIds: ["b", "a"], accountInstance: "i" },
        { profile: "default", chatId: "c", messageIds: ["c", "a"], accountInstance: "i" },
      ],
      0,
      page,
      1,
      () => 9,
    );
    expect(report?.rooms).toEqual([
      { chat_id: "c", visible_message_ids: ["a", "b", "c"], applied_mutation_sequence: 9 },
    ]);
    expect(report?.focused).toBe(true);
    expect(report?.observed_at_micros).toBe(1000500);
  });

  it("is not focused under an overlay", () => {
    const report = buildAttentionReport(
      [{ profile: "p", chatId: "c", messageIds: [], accountInstance: "i" }],
      1,
      page,
      2,
      () => 0,
    );
    expect(report?.focused).toBe(false);
  });

  it("still reports with no room on screen, and drops the fractions of its times", () => {
    const odd = { visible: true, focused: true, timeOrigin: 1000.9, now: 0.0009 };
    expect(buildAttentionReport([], 0, odd, 3, () => 0)).toEqual({
      profile: "",
      account_instance: "",
      focused: true,
      observed_at_micros: 1000900,
      renderer_epoch: 1000,
      report_revision: 3,
      rooms: [],
    });
    // A room held under the account's peer key has no account instance to report.
    const held = buildAttentionReport(
      [{ profile: "p", chatId: "c", messageIds: ["m"], accountInstance: "human/p" }],
      0,
      page,
      1,
      () => 4,
    );
    expect(held.account_instance).toBe("");
    expect(held.rooms).toEqual([{ chat_id: "c", visible_message_ids: ["m"], applied_mutation_sequence: 4 }]);
  });
});

describe("version drift", () => {
  it("names each piece that differs from the daemon", () => {
    expect(versionDrift(true, "1.2.0", "1.2.0", "1.2.0")).toEqual([]);
    expect(versionDrift(true, "1.3.0", "1.2.0", null)).toEqual([
      "app v1.3.0 ≠ daemon v1.2.0 — relaunch the app to replace the daemon",
    ]);
    expect(versionDrift(true, "1.2.0", "1.2.0", "1.1.0")).toEqual([
      "CLI v1.1.0 ≠ daemon v1.2.0 — run `zel daemon install` to restart it",
    ]);
    expect(versionDrift(false, "1.3.0", "1.2.0", null)).toEqual([]);
  });
});
