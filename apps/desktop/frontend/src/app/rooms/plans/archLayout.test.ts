import { describe, expect, it } from "vitest";
import type { ArchDoc } from "./archDoc";
import { layoutArch, titleBox, type Box, type Point } from "./archLayout";

// Whether the straight segment a-b passes through the box (sampled finely).
function crosses(a: Point, b: Point, box: Box): boolean {
  for (let i = 0; i <= 400; i++) {
    const x = a.x + ((b.x - a.x) * i) / 400,
      y = a.y + ((b.y - a.y) * i) / 400;
    if (x > box.x1 && x < box.x2 && y > box.y1 && y < box.y2) return true;
  }
  return false;
}

const layer = (id: string, title: string, n: number) => ({
  id,
  title,
  items: Array.from({ length: n }, (_, i) => ({ id: `${id}-${i}`, label: `${id} ${i}` })),
});

describe("layer titles of a layered diagram", () => {
  it.each<[string, ArchDoc]>([
    [
      "the release plan: a diagonal flow between two layers",
      {
        kind: "layered",
        layers: [
          {
            id: "shell",
            title: "Desktop shell",
            items: [
              { id: "installer", label: "Signed installer" },
              { id: "updater", label: "Update check" },
            ],
          },
          {
            id: "daemon",
            title: "Daemon",
            items: [
              { id: "zeld", label: "zeld" },
              { id: "events", label: "Event stream" },
            ],
          },
        ],
        flows: [
          { from: "updater", to: "zeld" },
          { from: "zeld", to: "events" },
          { from: "installer", to: "events" },
        ],
      },
    ],
    [
      "a wide layer over a narrow one, flows from its far ends",
      {
        kind: "layered",
        layers: [
          layer("a", "Clients of the public API", 6),
          layer("b", "Gateway", 1),
          layer("c", "Storage and queues", 3),
        ],
        flows: [
          { from: "a-0", to: "b-0" },
          { from: "a-5", to: "b-0" },
          { from: "b-0", to: "c-0" },
          { from: "b-0", to: "c-2" },
          { from: "a-0", to: "c-2" },
        ],
      },
    ],
    [
      "two rows in a layer, a flow skipping a layer",
      {
        kind: "layered",
        layers: [layer("a", "Top", 8), layer("b", "Middle layer title", 2), layer("c", "Bottom", 2)],
        flows: [
          { from: "a-7", to: "c-0" },
          { from: "a-0", to: "b-1" },
          { from: "c-1", to: "a-3" },
        ],
      },
    ],
  ])("no flow strikes through a title: %s", (_, doc) => {
    const at = layoutArch(doc);
    const centre = (id: string) => at.get(id)!;
    for (const l of doc.layers) {
      const title = titleBox(doc, at, l.id, l.title.length * 8);
      for (const f of doc.flows)
        expect(crosses(centre(f.from), centre(f.to), title), `${f.from} → ${f.to} over "${l.title}"`).toBe(false);
    }
  });

  it("a title above its box would be struck through (the old placement)", () => {
    const doc: ArchDoc = {
      kind: "layered",
      layers: [layer("a", "Upper", 2), layer("b", "Lower", 2)],
      flows: [{ from: "a-1", to: "b-0" }],
    };
    const at = layoutArch(doc);
    expect(crosses(at.get("a-1")!, at.get("b-0")!, titleBox({ ...doc, kind: "grid" }, at, "b", 40))).toBe(true);
  });
});
