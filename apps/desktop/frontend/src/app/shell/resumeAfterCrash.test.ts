import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { navigation } from "../shared/stores/navigation";
import { roomsView } from "../shared/stores/roomsState";
import { PLACE_KEY, rememberPlace, resumeAfterCrash } from "./resumeAfterCrash";

const page = (reloadedAfterCrash?: boolean) => {
  window.__ZEL__ = {
    windowLabel: "main",
    reloadedAfterCrash,
    invoke: () => Promise.reject(new Error("no core here")),
    listen: () => Promise.resolve(() => {}),
    emit: () => Promise.resolve(),
  };
};

beforeEach(() => {
  localStorage.clear();
  navigation.set({ section: "overview" });
  roomsView.set({ selected: null, beside: null, tab: "chat" });
});
afterEach(() => {
  delete window.__ZEL__;
});

describe("the place of the main window", () => {
  it("comes back after the page process died, on the room and tab that were open", () => {
    const stop = rememberPlace();
    roomsView.set({ selected: "c-launch", tab: "work" });
    navigation.set({ section: "chat" });
    stop();
    // The page the shell loads again starts from nothing.
    navigation.set({ section: "overview" });
    roomsView.set({ selected: null, tab: "chat" });
    page(true);
    resumeAfterCrash();
    expect([navigation.get().section, roomsView.get().selected, roomsView.get().tab]).toEqual([
      "chat",
      "c-launch",
      "work",
    ]);
  });

  it("is not taken up by an ordinary start, nor from a stored value that is not ours", () => {
    localStorage.setItem(PLACE_KEY, JSON.stringify({ section: "chat", room: "c-launch", tab: "work" }));
    page(undefined);
    resumeAfterCrash();
    expect([navigation.get().section, roomsView.get().selected]).toEqual(["overview", null]);
    localStorage.setItem(PLACE_KEY, "{not json");
    page(true);
    resumeAfterCrash();
    expect([navigation.get().section, roomsView.get().selected]).toEqual(["overview", null]);
  });
});
