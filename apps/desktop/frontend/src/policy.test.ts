import { describe, expect, it } from "vitest";
import { roomFromHash } from "./app/shell/fullDesktopMain";
import { roomWindowLabel } from "./shellWindow";
import { fixedColourIndex, identityColourIndex, loadIdentityColours } from "./identityColors";
import { booleanSetting, enabledScreens, resolveScreen, SCREEN_KEYS, shownServer } from "./policy";

const view = (values: Record<string, { effectiveValue?: unknown; source?: string; locked?: boolean }>) => ({ values });

describe("screen policy", () => {
  it("offers the overview alone when every screen is off", () => {
    const off = view(Object.fromEntries(Object.values(SCREEN_KEYS).map((k) => [k, { effectiveValue: false }])));
    expect(enabledScreens(off)).toEqual(["overview"]);
    expect(resolveScreen(off, "inbox")).toBe("overview");
  });

  it("replaces a disabled screen by the first enabled one", () => {
    const p = view({
      "screen.home.enabled": { effectiveValue: false },
      "screen.rooms.enabled": { effectiveValue: "no" },
    });
    expect(enabledScreens(p)[0]).toBe("agents");
    expect(resolveScreen(p, "overview")).toBe("agents");
    expect(resolveScreen(p, "chat")).toBe("chat"); // only the boolean false turns a screen off
    expect(enabledScreens(null)).toHaveLength(9);
  });

  it("reads boolean settings with the caller's default", () => {
    expect(booleanSetting(view({ a: { effectiveValue: true } }), "a", false)).toBe(true);
    expect(booleanSetting(view({ a: { effectiveValue: "true" } }), "a", false)).toBe(false);
  });

  it("shows a server only from an administrator or local configuration", () => {
    const key = "server.base_url";
    expect(
      shownServer(view({ [key]: { effectiveValue: "https://orvo.example", source: "compiledCloud" } })),
    ).toBeNull();
    expect(
      shownServer(view({ [key]: { effectiveValue: "https://acme.example:8443/x", source: "linuxMachinePolicy" } })),
    ).toEqual({ host: "acme.example:8443", source: "linuxMachinePolicy", editable: false });
    expect(
      shownServer(view({ [key]: { effectiveValue: "https://acme.example", source: "localOnPrem" } }))?.editable,
    ).toBe(true);
    expect(shownServer(view({ [key]: { effectiveValue: "not a url", source: "localOnPrem" } }))).toBeNull();
  });
});

describe("room windows", () => {
  it("label a chat with unsafe characters as code points", () => {
    expect(roomWindowLabel("team/a.b")).toBe("room-team_002fa_002eb");
    expect(roomWindowLabel("abc-1")).toBe("room-abc-1");
  });

  it("open the main window for an empty room hash", () => {
    expect(roomFromHash("#room=")).toBeNull();
    expect(roomFromHash("#room=a%2Fb")).toBe("a/b");
    expect(roomFromHash("#other")).toBeNull();
  });
});

describe("identity colours", () => {
  it("assign the least-used colour and keep it", () => {
    localStorage.setItem("zel.identityColors.v1", JSON.stringify({ a: 0, b: 1, broken: 99 }));
    localStorage.setItem("zel.identityColors.overrides.v1", JSON.stringify({ c: 2 }));
    loadIdentityColours();
    expect(identityColourIndex("a")).toBe(0);
    expect(identityColourIndex("broken")).toBe(3);
    expect(identityColourIndex("broken")).toBe(3);
    expect(identityColourIndex("")).toBe(0);
  });

  it("hash a text onto the palette", () => {
    expect(fixedColourIndex("", 8)).toBe(0);
    expect(fixedColourIndex("claude", 8)).toBe(fixedColourIndex("claude", 8));
    expect(fixedColourIndex("claude", 8)).toBeLessThan(8);
  });
});
