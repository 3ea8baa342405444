import { beforeEach, describe, expect, it } from "vitest";
import { daemonCache, resetDaemonCache } from "./daemonCache";
import { navigation } from "./navigation";
import { openRoom, openSplitRoom, roomsView, roomTabFor } from "./roomsState";

const room = (id: string, title: string) => ({ id, title, task_id: "", updated_at: "" });

beforeEach(() => {
  resetDaemonCache();
  roomsView.set({ selected: null, beside: null, tab: "chat" });
  daemonCache.set({
    rooms: [room("titled", "Release"), room("blank", "  ")] as never,
    chatsByPeer: { "default/a": [room("agent-chat", "Fix the build")] } as never,
  });
});

describe("opening a room from another screen", () => {
  it.each([
    ["titled", "work"],
    ["blank", "chat"],
    ["agent-chat", "work"],
    ["unknown", "chat"],
  ])("opens %s on its %s tab", (id, tab) => {
    expect(roomTabFor(id)).toBe(tab);
    openRoom(id);
    expect([roomsView.get().selected, roomsView.get().tab, navigation.get().section]).toEqual([id, tab, "chat"]);
  });

  it("keeps the tab a caller names", () => {
    openRoom("titled", "chat", "m1");
    expect(roomsView.get()).toMatchObject({ selected: "titled", tab: "chat", scrollTo: "m1" });
  });

  it("opens a room beside the open one, or as the open one when none is", () => {
    openSplitRoom("blank");
    expect(roomsView.get()).toMatchObject({ selected: "blank", beside: null });
    openSplitRoom("titled");
    expect(roomsView.get()).toMatchObject({ selected: "blank", beside: "titled" });
    openSplitRoom("blank");
    expect(roomsView.get()).toMatchObject({ selected: "blank", beside: "titled" });
  });
});
