import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { navigation } from "../shared/stores/navigation";
import { roomsView } from "../shared/stores/roomsState";
import { PLACE_KEY, rememberPlace, resumeAfterCrash } from "./resumeAfterCrash";

// How the shell starts the page: after its process died (told so), from the error page's Reload, or at launch.
const page = (start?: "crash" | "errorPage") => {
  window.__ZEL__ = {
    windowLabel: "main",
    reloadedAfterCrash: start === "crash",
    resumesPlace: start !== undefined,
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
  it.each(["crash", "errorPage"] as const)(
    "comes back after the page process died (reloaded: %s), on the room and tab that were open",
    (start) => {
      const stop = rememberPlace();
      roomsView.set({ selected: "c-launch", tab: "work" });
      navigation.set({ section: "chat" });
      stop();
      // The page the shell loads again starts from nothing.
      navigation.set({ section: "overview" });
      roomsView.set({ selected: null, tab: "chat" });
      page(start);
      resumeAfterCrash();
      expect([navigation.get().section, roomsView.get().selected, roomsView.get().tab]).toEqual([
        "chat",
        "c-launch",
        "work",
      ]);
    },
  );

  it("is not taken up by an ordinary start, nor from a stored value that is not ours", () => {
    localStorage.setItem(PLACE_KEY, JSON.stringify({ section: "chat", room: "c-launch", tab: "work" }));
    page(undefined);
    resumeAfterCrash();
    expect([navigation.get().section, roomsView.get().selected]).toEqual(["overview", null]);
    localStorage.setItem(PLACE_KEY, "{not json");
    page("crash");
    resumeAfterCrash();
    expect([navigation.get().section, roomsView.get().selected]).toEqual(["overview", null]);
  });
});
