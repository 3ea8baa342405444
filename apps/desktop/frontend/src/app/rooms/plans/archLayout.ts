// Where each node of an architecture diagram sits: layered diagrams stack
// their layers top to bottom with the items of a layer in rows; grid diagrams
// place the layers as cells of a square-ish grid, items in a small grid inside.
// Positions are computed here, so the graph library only draws.

import type { ArchDoc } from "./archDoc";

export const ITEM_W = 150;
export const ITEM_H = 44;
const GAP_X = 24;
const GAP_Y = 20;
const LAYER_GAP = 56;
const ROW_LIMIT = 6;

export type Point = { x: number; y: number };

// Item positions (and the position of each empty layer) by node id.
export function layoutArch(doc: ArchDoc): Map<string, Point> {
  const at = new Map<string, Point>();
  if (doc.kind === "layered") {
    let y = 0;
    for (const layer of doc.layers) {
      if (!layer.items.length) {
        at.set(layer.id, { x: 0, y });
        y += ITEM_H + LAYER_GAP;
        continue;
      }
      const rows = Math.ceil(layer.items.length / ROW_LIMIT);
      layer.items.forEach((item, i) => {
        const row = Math.floor(i / ROW_LIMIT);
        const inRow = row === rows - 1 ? layer.items.length - row * ROW_LIMIT : ROW_LIMIT;
        const col = i % ROW_LIMIT;
        // Rows are centred on the diagram's axis.
        at.set(item.id, { x: (col - (inRow - 1) / 2) * (ITEM_W + GAP_X), y: y + row * (ITEM_H + GAP_Y) });
      });
      y += rows * (ITEM_H + GAP_Y) - GAP_Y + LAYER_GAP;
    }
    return at;
  }
  const columns = Math.max(1, Math.ceil(Math.sqrt(doc.layers.length)));
  const cellCols = (n: number) => Math.max(1, Math.ceil(Math.sqrt(n)));
  const widest = Math.max(...doc.layers.map((l) => cellCols(l.items.length)));
  const cellW = widest * (ITEM_W + GAP_X) + LAYER_GAP;
  let rowTop = 0;
  for (let start = 0; start < doc.layers.length; start += columns) {
    const row = doc.layers.slice(start, start + columns);
    let tallest = 1;
    row.forEach((layer, c) => {
      const cols = cellCols(layer.items.length);
      const x0 = c * cellW;
      if (!layer.items.length) at.set(layer.id, { x: x0, y: rowTop });
      layer.items.forEach((item, i) =>
        at.set(item.id, { x: x0 + (i % cols) * (ITEM_W + GAP_X), y: rowTop + Math.floor(i / cols) * (ITEM_H + GAP_Y) }),
      );
      tallest = Math.max(tallest, Math.ceil(layer.items.length / cols));
    });
    rowTop += tallest * (ITEM_H + GAP_Y) + LAYER_GAP;
  }
  return at;
}

// A layer's frame around its items, as the graph draws it (with its padding).
export const LAYER_PAD = 14;
export type Box = { x1: number; y1: number; x2: number; y2: number };

export function layerBox(doc: ArchDoc, at: Map<string, Point>, layerId: string): Box | null {
  const layer = doc.layers.find((l) => l.id === layerId);
  const points = layer?.items.length ? layer.items.map((i) => at.get(i.id)!) : [at.get(layerId)!];
  if (!layer || points.some((p) => !p)) return null;
  return {
    x1: Math.min(...points.map((p) => p.x)) - ITEM_W / 2 - LAYER_PAD,
    x2: Math.max(...points.map((p) => p.x)) + ITEM_W / 2 + LAYER_PAD,
    y1: Math.min(...points.map((p) => p.y)) - ITEM_H / 2 - LAYER_PAD,
    y2: Math.max(...points.map((p) => p.y)) + ITEM_H / 2 + LAYER_PAD,
  };
}

// Flows of a layered diagram cross the gaps between layers, where a title
// above its box would be struck through. So there the titles stand in one
// column left of the widest layer, each level with its layer's middle: every
// flow runs between items, right of that column. A grid's titles stay on top.
export const TITLE_GAP = 10;

export function titlePlacement(kind: ArchDoc["kind"]): { valign: "center" | "top"; halign: "left" | "center" } {
  return kind === "layered" ? { valign: "center", halign: "left" } : { valign: "top", halign: "center" };
}

// The left edge of the title column: the leftmost layer frame.
export function titleColumn(doc: ArchDoc, at: Map<string, Point>): number {
  return Math.min(...doc.layers.map((l) => layerBox(doc, at, l.id)?.x1 ?? 0));
}

// How far a layer's title moves left of its own frame to reach the column.
export function titleShift(doc: ArchDoc, at: Map<string, Point>, layerId: string): number {
  if (doc.kind !== "layered") return 0;
  const box = layerBox(doc, at, layerId);
  return box ? -(box.x1 - titleColumn(doc, at)) - TITLE_GAP : 0;
}

// The room a title takes, for a title of `width` pixels.
export function titleBox(doc: ArchDoc, at: Map<string, Point>, layerId: string, width: number, height = 16): Box {
  const box = layerBox(doc, at, layerId)!;
  if (doc.kind === "layered") {
    const mid = (box.y1 + box.y2) / 2,
      right = box.x1 + titleShift(doc, at, layerId);
    return { x1: right - width, x2: right, y1: mid - height / 2, y2: mid + height / 2 };
  }
  const mid = (box.x1 + box.x2) / 2;
  return { x1: mid - width / 2, x2: mid + width / 2, y1: box.y1 - height, y2: box.y1 };
}
