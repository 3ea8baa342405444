// Draws an architecture diagram as a graph: layers as boxes around their
// items, flows as arrows, node colours from the overlay's statuses.

import type { ArchDoc } from "./archDoc";
import { ITEM_H, ITEM_W, LAYER_PAD, layoutArch, titlePlacement, titleShift } from "./archLayout";
import type { MergedOverlay, ShownStatus } from "./overlay";
import { loadCytoscape, type Core } from "./graphLibrary";

const css = (name: string, fallback: string) =>
  (typeof getComputedStyle === "function"
    ? getComputedStyle(document.documentElement).getPropertyValue(name).trim()
    : "") || fallback;

function palette() {
  return {
    fg: css("--fg", "#161a21"),
    muted: css("--fg-muted", "#5d6675"),
    border: css("--border", "#e2e5ea"),
    bg: css("--bg-subtle", "#f6f7f9"),
    accent: css("--accent", "#4f5bd5"),
    status: {
      active: css("--accent", "#4f5bd5"),
      done: css("--success", "#1f8a4c"),
      blocked: css("--danger", "#c9372c"),
      idle: css("--fg-subtle", "#8a93a3"),
      unknown: css("--warning", "#b06a00"),
    } as Record<ShownStatus, string>,
  };
}

export interface DrawnArch {
  cy: Core;
  layoutMs: number;
}

// Builds the graph in `container`; taps on a node call `onSelect` with its id.
const FIT_PADDING = 16;
// Item labels are 12 px at zoom 1: at this zoom they stay near 11 px.
export const READABLE_ZOOM = 0.9;

export async function drawArch(
  container: HTMLElement,
  doc: ArchDoc,
  merged: MergedOverlay,
  onSelect: (id: string) => void,
): Promise<DrawnArch> {
  const cytoscape = await loadCytoscape();
  const t0 = performance.now();
  const at = layoutArch(doc);
  const p = palette();
  const title = titlePlacement(doc.kind);
  const colour = (status: ShownStatus | null | undefined) => (status ? p.status[status] : p.bg);
  const ids = new Set<string>();
  const nodes = doc.layers.flatMap((layer) => {
    ids.add(layer.id);
    const layerView = merged.nodes.get(layer.id);
    const parent = {
      group: "nodes" as const,
      data: {
        id: layer.id,
        label: layer.title,
        titleShift: titleShift(doc, at, layer.id),
        status: layerView?.status ?? "",
        colour: colour(layerView?.status),
        focused: layerView?.focused ? 1 : 0,
      },
      position: at.get(layer.id),
      classes: "layer",
    };
    return [
      parent,
      ...layer.items.map((item) => {
        ids.add(item.id);
        const v = merged.nodes.get(item.id);
        return {
          group: "nodes" as const,
          data: {
            id: item.id,
            parent: layer.id,
            label: item.label,
            status: v?.status ?? "",
            colour: colour(v?.status),
            focused: v?.focused ? 1 : 0,
          },
          position: at.get(item.id),
          classes: "item",
        };
      }),
    ];
  });
  // Flows whose ends are not nodes of this diagram are listed but not drawn.
  const edges = doc.flows
    .filter((f) => ids.has(f.from) && ids.has(f.to) && f.from !== f.to)
    .map((f, i) => ({
      group: "edges" as const,
      data: { id: `\u0000flow-${i}`, source: f.from, target: f.to, label: f.label ?? "" },
    }));
  const cy = cytoscape({
    container,
    elements: [...nodes, ...edges],
    layout: { name: "preset", fit: true, padding: FIT_PADDING },
    autoungrabify: true,
    boxSelectionEnabled: false,
    wheelSensitivity: 0.3,
    minZoom: 0.1,
    maxZoom: 3,
    style: [
      {
        selector: "node.item",
        style: {
          shape: "round-rectangle",
          width: ITEM_W,
          height: ITEM_H,
          label: "data(label)",
          "text-wrap": "ellipsis",
          "text-max-width": `${ITEM_W - 12}px`,
          "text-valign": "center",
          "text-halign": "center",
          "font-size": 12,
          color: p.fg,
          "background-color": p.bg,
          "border-width": 1,
          "border-color": p.border,
        },
      },
      {
        selector: "node.item[status != '']",
        style: { "background-color": "data(colour)", "background-opacity": 0.25, "border-color": "data(colour)" },
      },
      {
        selector: "node.layer",
        style: {
          shape: "round-rectangle",
          label: "data(label)",
          "text-valign": title.valign,
          "text-halign": title.halign,
          "text-margin-x": (n: { data(k: string): number }) => n.data("titleShift"),
          "font-size": 13,
          "font-weight": "bold",
          color: p.muted,
          "background-color": p.bg,
          "background-opacity": 0.5,
          "border-width": 1,
          "border-color": p.border,
          padding: `${LAYER_PAD}px`,
        },
      },
      { selector: "node.layer[status != '']", style: { "border-color": "data(colour)", "border-width": 2 } },
      { selector: "node[focused = 1]", style: { "border-width": 4, "border-color": p.accent } },
      {
        selector: "node:selected",
        style: { "overlay-color": p.accent, "overlay-opacity": 0.15, "overlay-padding": 4 },
      },
      {
        selector: "edge",
        style: {
          width: 1.5,
          "curve-style": "bezier",
          "line-color": p.muted,
          "target-arrow-shape": "triangle",
          "target-arrow-color": p.muted,
          label: "data(label)",
          "font-size": 11,
          color: p.muted,
          "text-background-color": p.bg,
          "text-background-opacity": 0.8,
          "text-background-padding": "2px",
        },
      },
    ],
  });
  // Fitting a wide diagram into a narrow rail (the "Both" view) would shrink its
  // labels past reading: below this zoom the graph keeps its size from the top
  // left, and the rest is a drag away.
  cy.ready(() => {
    if (cy.zoom() >= READABLE_ZOOM) return;
    const box = cy.elements().boundingBox();
    cy.zoom(READABLE_ZOOM);
    cy.pan({ x: FIT_PADDING - box.x1 * READABLE_ZOOM, y: FIT_PADDING - box.y1 * READABLE_ZOOM });
  });
  const layoutMs = performance.now() - t0;
  cy.on("tap", "node", (e: { target: { id(): string } }) => onSelect(e.target.id()));
  return { cy, layoutMs };
}
