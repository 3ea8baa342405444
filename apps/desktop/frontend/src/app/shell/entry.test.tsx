// What every window runs besides its screens: load traces, the experiment
// hook, and the user guide's promises about the window.

import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { ExperimentsSnapshot } from "../../bindings";
import { setShellInterface } from "../../bridge";
import { managedSettings } from "../../policy";
import { installFakeShell, type FakeShell } from "../../test/fakeShell";
import { ConnectionBanner, ReloadedNotice } from "./Banners";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { noteStreamCaughtUp } from "../shared/stores/accountCache";
import { SETTLE_MS } from "./useCaughtUp";
import { USER_GUIDE } from "../documentation/userGuide";
import { DRUM_PATTERN, DrumKit, drumsActive, ExperimentHook } from "./experimentHook";
import {
  commitTrace,
  endSpan,
  recentTraces,
  resetTraces,
  setTraceClock,
  startSpan,
  startTrace,
  targetText,
} from "../shared/trace/loadTrace";
import { navigation, openSettings, setSection } from "../shared/stores/navigation";
import { roomKind } from "./roomTraces";

let shell: FakeShell;
let clock = 0;
let frames: (() => void)[] = [];
const runFrame = () => {
  const due = frames;
  frames = [];
  due.forEach((f) => f());
};
const perfLines = () =>
  shell.calls
    .filter((c) => c.command === "plugin:log|log")
    .map((c) => String(c.args?.message))
    .filter((m) => m.startsWith("[perf] load"));

beforeEach(() => {
  resetDaemonCache();
  resetTraces();
  shell = installFakeShell();
  shell.answer("plugin:log|log", null);
  shell.answer("track_analytics_event", null);
  clock = 0;
  frames = [];
  setTraceClock(
    () => clock,
    (f) => frames.push(f),
  );
  managedSettings.set({ status: null });
  navigation.set({ section: "overview", settingsOpen: false });
});
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

describe("load traces", () => {
  it.each([
    [{ kind: "section", from: "overview", to: "inbox" } as const, "section:overview->inbox"],
    [{ kind: "room", room: "human" } as const, "room:human"],
    [{ kind: "area", name: "settings" } as const, "area:settings"],
  ])("names %j as %s", (target, text) => expect(targetText(target)).toBe(text));

  it("logs a section change at paint, two frames after its commit, with its spans", () => {
    setSection("inbox", null);
    const trace = recentTraces()[0];
    startSpan(trace, "snapshot");
    clock = 12;
    commitTrace("section");
    clock = 20;
    runFrame();
    expect(perfLines()).toEqual([]);
    clock = 31;
    runFrame();
    expect(perfLines()).toEqual([
      "[perf] load id=1 target=section:overview->inbox commit=12 paint=31 cancelled=false spans=snapshot=pending",
    ]);
    clock = 40;
    endSpan(trace, "snapshot");
    expect(perfLines()[1]).toBe(
      "[perf] load id=1 target=section:overview->inbox commit=12 paint=31 cancelled=false spans=snapshot=40",
    );
  });

  it("cancels a trace that a newer change overtakes, and logs it once", () => {
    setSection("inbox", null);
    clock = 5;
    setSection("agents", null);
    commitTrace("section");
    runFrame();
    runFrame();
    expect(perfLines()).toEqual([
      "[perf] load id=1 target=section:overview->inbox commit=pending paint=pending cancelled=true",
      "[perf] load id=2 target=section:inbox->agents commit=0 paint=0 cancelled=false",
    ]);
  });

  it("traces opening settings and a room by its kind, and keeps the last 100", () => {
    openSettings(true);
    expect(targetText(recentTraces()[0].target)).toBe("area:settings");
    daemonCache.set({ rooms: [{ id: "r1" }] as never, chatsByPeer: { "default/repo": [{ id: "c1" }] } as never });
    expect(["r1", "c1", "x"].map(roomKind)).toEqual(["human", "agent", "unknown"]);
    for (let i = 0; i < 120; i++) startTrace({ kind: "area", name: `a${i}` });
    expect(recentTraces()).toHaveLength(100);
    expect(recentTraces()[99].id).toBe(121);
  });
});

describe("experiment hook", () => {
  const drums = (state: "enabled" | "disabled"): ExperimentsSnapshot =>
    ({
      revision: 1,
      experiments: [{ key: "debug-drums", title: "Drums", description: "", visibility: "everyone", state }],
    }) as never;

  it.each([
    ["on", true, true, drums("enabled"), undefined, true],
    ["offline", false, true, drums("enabled"), undefined, false],
    ["off by policy", true, false, drums("enabled"), undefined, false],
    ["disabled", true, true, drums("disabled"), undefined, false],
    ["not loaded", true, true, null, undefined, false],
    ["being switched off", true, true, drums("enabled"), { pending: true, targetEnabled: false }, false],
    ["being switched on", true, true, drums("enabled"), { pending: true, targetEnabled: true }, true],
  ] as const)("%s: plays=%s", (_, online, policy, experiments, op, plays) => {
    expect(drumsActive(online, policy, experiments, op)).toBe(plays);
  });

  it("cycles kick, hat, snare, hat in one audio context, and releases it when switched off", () => {
    const made: { closed: boolean }[] = [];
    const kit = new DrumKit(() => {
      const ctx = { closed: false, close: async () => void (ctx.closed = true) };
      made.push(ctx);
      return ctx as never; // no audio nodes: playing fails quietly, the pattern still advances
    });
    expect([1, 2, 3, 4, 5].map(() => kit.hit())).toEqual([...DRUM_PATTERN, "kick"]);
    kit.close();
    expect(made).toHaveLength(1);
    expect(made[0].closed).toBe(true);
  });

  it("reads the experiments while online and plays nothing for a click a script made", async () => {
    shell.answer("list_experiments", drums("enabled"));
    daemonCache.set({ connStatus: { state: "Online" } as never });
    render(
      <>
        <ExperimentHook />
        <button>Hit</button>
      </>,
    );
    await act(async () => {});
    expect(shell.count("list_experiments")).toBe(1);
    expect(daemonCache.get().experiments?.experiments[0].state).toBe("enabled");
    expect(() => fireEvent.click(screen.getByText("Hit"))).not.toThrow();
  });
});

describe("the user guide", () => {
  it("names no key the window does not answer", () => {
    expect(USER_GUIDE).not.toMatch(/press \*\*\w\*\*/i);
  });

  it("tells what the offline window offers, and no restart the desktop does not make", async () => {
    daemonCache.set({ connStatus: { state: "Offline" } });
    render(<ConnectionBanner />);
    for (const text of ["Daemon offline.", "Start daemon"]) {
      expect(await screen.findByText(text)).toBeTruthy();
      expect(USER_GUIDE).toContain(`**${text}**`);
    }
    expect(USER_GUIDE).not.toMatch(/Zel restarts the daemon itself/);
  });
});

describe("the connection banner", () => {
  it("says Daemon offline once it shows, in an alert that holds its words and not its button", async () => {
    daemonCache.set({ connStatus: { state: "Online" } as never });
    render(<ConnectionBanner />);
    await act(async () => daemonCache.set({ connStatus: { state: "Offline" } }));
    const alert = screen.getByRole("alert");
    // Born empty, so that what it takes is said.
    expect(alert.textContent).toBe("");
    await waitFor(() => expect(alert.textContent).toBe("Daemon offline."));
    expect(within(alert).queryByRole("button")).toBeNull();
    expect(screen.getByRole("button", { name: "Start daemon" })).toBeTruthy();
  });

  it("says Connected when the daemon comes back after it was offline, and not at the first connection", async () => {
    daemonCache.set({ connStatus: { state: "Connecting" } });
    render(<ConnectionBanner />);
    await act(() => new Promise((r) => setTimeout(r, 200))); // the region listens
    const region = screen.getByRole("status");
    const connect = async (state: string) => act(async () => daemonCache.set({ connStatus: { state } as never }));
    await connect("Online");
    expect(region.textContent).toBe("");
    await connect("Offline");
    await connect("Connecting");
    await connect("Online");
    expect(region.textContent).toBe("Connected");
    const first = region.querySelector("p");
    await connect("Offline");
    expect(region.textContent).toBe("");
    await connect("Online");
    // Another paragraph, said again.
    expect(region.querySelector("p")).not.toBe(first);
    expect(region.textContent).toBe("Connected");
  });
});

describe("a window whose page process died", () => {
  afterEach(() => {
    delete window.__ZEL__;
  });
  const page = (reloadedAfterCrash?: boolean) => {
    window.__ZEL__ = {
      windowLabel: "main",
      reloadedAfterCrash,
      invoke: () => Promise.reject(new Error("no core here")),
      listen: () => Promise.resolve(() => {}),
      emit: () => Promise.resolve(),
    };
  };

  it("tells the user once that it was reloaded, when the shell says so", async () => {
    page(true);
    render(<ReloadedNotice />);
    // Once the window has caught up (the new stream answered and settled), as its counts are told.
    expect(screen.queryByRole("status")).toBeNull();
    act(() => noteStreamCaughtUp());
    await waitFor(() => screen.getByRole("status"), { timeout: SETTLE_MS + 1000 });
    // Into a status region that was there before it: so it is announced.
    const region = screen.getByRole("status");
    expect(region.textContent).toBe("");
    // Its words one paragraph the region gains; its button, no news, outside it.
    const words = await screen.findByText("This window stopped unexpectedly and was reloaded.");
    expect(words.tagName === "P" && words.parentElement).toBe(region);
    expect(region.contains(screen.getByText("Dismiss"))).toBe(false);
    fireEvent.click(screen.getByText("Dismiss"));
    expect(screen.queryByText("This window stopped unexpectedly and was reloaded.")).toBeNull();
  });

  it("says nothing on an ordinary load", () => {
    page(undefined);
    const { container } = render(<ReloadedNotice />);
    expect(container.textContent).toBe("");
  });
});
