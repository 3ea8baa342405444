// What a room's plan holds and how the rail shows it: written text, an
// architecture diagram, or both, and which view fits the rail's width.

import type { RoomPlan } from "../../../bindings";
import { parseArchDoc, type ArchResult } from "./archDoc";

export type PlanView = "auto" | "plan" | "diagram" | "both";
export const PLAN_VIEWS: { id: PlanView; label: string; title: string }[] = [
  { id: "auto", label: "Auto", title: "Pick from the content and the width" },
  { id: "plan", label: "Plan", title: "Show only the plan text" },
  { id: "diagram", label: "Diagram", title: "Show only the architecture diagram" },
  { id: "both", label: "Both", title: "Show plan and diagram side by side" },
];
// Narrower than this, plan and diagram do not fit side by side.
export const BOTH_MIN_WIDTH = 640;

export interface PlanShape {
  attached: boolean;
  cached: boolean;
  kind: "none" | "markdown" | "diagram" | "text";
  text: string | null; // the written part, when there is one
  diagramSource: string | null; // the arch document's text, when there is one
  diagram: ArchResult | null;
}

// An arch document inside a markdown plan: the first fenced block marked `arch`.
export function archBlock(markdown: string): string | null {
  const m = /^[ \t]*(```|~~~)[ \t]*arch(?:-json)?[ \t]*\r?\n([\s\S]*?)\r?\n[ \t]*\1[ \t]*$/m.exec(markdown);
  return m ? m[2] : null;
}

export function planShape(plan: RoomPlan | null | undefined): PlanShape {
  const attached = !!plan?.source;
  const cache = plan?.cache ?? null;
  if (!cache) return { attached, cached: false, kind: "none", text: null, diagramSource: null, diagram: null };
  const isArch =
    cache.content_type === "arch" || (cache.content_type !== "markdown" && plan?.source?.kind === "arch_json");
  if (isArch)
    return {
      attached,
      cached: true,
      kind: "diagram",
      text: null,
      diagramSource: cache.body,
      diagram: parseArchDoc(cache.body),
    };
  if (cache.content_type === "markdown") {
    const source = archBlock(cache.body);
    return {
      attached,
      cached: true,
      kind: "markdown",
      text: cache.body,
      diagramSource: source,
      diagram: source === null ? null : parseArchDoc(source),
    };
  }
  return { attached, cached: true, kind: "text", text: cache.body, diagramSource: null, diagram: null };
}

export interface ViewChoice {
  view: "plan" | "diagram" | "both";
  note: string | null;
}

export function pickView(choice: PlanView, shape: PlanShape, width: number, inline = true): ViewChoice {
  const hasText = shape.text !== null && shape.text.trim() !== "";
  const hasDiagram = shape.diagramSource !== null;
  const fits = width >= BOTH_MIN_WIDTH;
  if (choice === "plan" || choice === "diagram") return { view: choice, note: null };
  if (choice === "both") {
    if (fits) return { view: "both", note: null };
    return {
      view: hasText || !hasDiagram ? "plan" : "diagram",
      note: inline ? "Not enough room here for both — widen the window" : "Open the panel inline to see both",
    };
  }
  if (hasText && hasDiagram) return { view: fits ? "both" : "plan", note: null };
  return { view: hasDiagram ? "diagram" : "plan", note: null };
}

export const clampRatio = (r: number) => (Number.isFinite(r) ? Math.min(1, Math.max(0, r)) : 0.5);

// The key a view choice is remembered under: the attachment, else the path.
export function documentKey(chat: string, plan: RoomPlan | null | undefined): string {
  return plan?.source?.attachment_id || plan?.source?.canonical || `chat:${chat}`;
}

export function planName(plan: RoomPlan | null | undefined): string {
  const s = plan?.source;
  if (!s) return "";
  return s.label || s.raw.split(/[\\/]/).pop() || s.raw;
}
