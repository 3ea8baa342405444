import { describe, expect, it } from "vitest";
import { initials } from "./initials";

describe("avatar initials", () => {
  it.each([
    ["Ada Lovelace", "AL"],
    ["Claude (desktop)", "CL"],
    ["Codex (daemon)", "CO"],
    ["@builder", "BU"],
    ["ada/claude-desktop", "AC"],
    ["grace", "GR"],
    ["  émile   zola ", "ÉZ"],
    ["محمد علي", "مع"],
    ["😀 Smile", "SM"],
    ["(desktop)", "DE"],
    ["", "?"],
    ["---", "?"],
  ])("%j shows %j", (name, want) => {
    expect(initials(name)).toBe(want);
  });
});
