// Tiles share their rows evenly: all on one row when they fit, else as few rows
// as fit, each as full as the others (7 tiles: 4 and 3, never 6 and 1).
const TILE_MIN = 130;
const TILE_GAP = 10;
export function tileColumns(count: number, width: number): number {
  if (count <= 0) return 1;
  const fit = Math.max(1, Math.floor((width + TILE_GAP) / (TILE_MIN + TILE_GAP)));
  if (!width || fit >= count) return count;
  return Math.ceil(count / Math.ceil(count / fit));
}
