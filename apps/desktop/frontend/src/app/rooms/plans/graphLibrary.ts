// The graph library, loaded on first use into a chunk of its own.

import type { Core } from "cytoscape";

const importCytoscape = () => import("cytoscape").then((m) => m.default);
type Cytoscape = Awaited<ReturnType<typeof importCytoscape>>;
let cytoscapeLoad: Promise<Cytoscape> | null = null;
export function loadCytoscape(): Promise<Cytoscape> {
  cytoscapeLoad ??= importCytoscape().catch((e) => {
    cytoscapeLoad = null;
    throw e;
  });
  return cytoscapeLoad;
}
export type { Core };
