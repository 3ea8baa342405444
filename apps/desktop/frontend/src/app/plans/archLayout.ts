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
      layer.items.forEach((item, i) => at.set(item.id, { x: x0 + (i % cols) * (ITEM_W + GAP_X), y: rowTop + Math.floor(i / cols) * (ITEM_H + GAP_Y) }));
      tallest = Math.max(tallest, Math.ceil(layer.items.length / cols));
    });
    rowTop += tallest * (ITEM_H + GAP_Y) + LAYER_GAP;
  }
  return at;
}
