import { describe, expect, it } from "vitest";
import { tearOffPoint } from "./tearOff";

describe("tearing a room off the list", () => {
  const start = { x: 500, y: 400 };
  it.each([
    ["80 px to the right", { x: 580, y: 400 }, false, true],
    ["79 px to the left", { x: 421, y: 400 }, false, false],
    ["straight down, past the list's end", { x: 500, y: 480 }, false, true],
    ["up and left, 85 px away", { x: 440, y: 340 }, false, true],
    ["far, but onto a drop target of the page", { x: 900, y: 400 }, true, false],
    ["with no position reported", { x: 0, y: 0 }, false, false],
  ])("released %s", (_, end, accepted, opens) =>
    expect(tearOffPoint(start, end, accepted)).toEqual(opens ? end : null),
  );
  it("needs to know where the drag began", () => expect(tearOffPoint(null, { x: 900, y: 900 }, false)).toBeNull());
});
