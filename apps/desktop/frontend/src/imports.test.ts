// The page's modules import downward only: no module reaches itself again
// through its imports, static or lazy. Under app/, a feature folder imports its
// own files and app/shared/ only; shared/ imports no feature; the shell puts the
// features together.

/// <reference types="vite/client" />
import { describe, expect, it } from "vitest";

// The tree's sources as text, keyed "./app/x.ts".
const SOURCES = import.meta.glob(["./**/*.ts", "./**/*.tsx", "!./**/*.test.ts", "!./**/*.test.tsx", "!./**/*.d.ts"], {
  query: "?raw",
  import: "default",
  eager: true,
}) as Record<string, string>;

function dirname(path: string): string {
  return path.slice(0, path.lastIndexOf("/")) || ".";
}
// "./app/rooms/../ui/x" → "./app/ui/x"
function normalize(path: string): string {
  const out: string[] = [];
  for (const part of path.split("/")) {
    if (part === "..") out.pop();
    else if (part !== "." || !out.length) out.push(part);
  }
  return out.join("/");
}
const join = (a: string, b: string) => `${a}/${b}`;

// Relative imports of one file, resolved to files of the tree.
export function importsOf(file: string, text: string, known: Set<string>): string[] {
  const found = new Set<string>();
  for (const m of text.matchAll(/(?:import|export)[^;"]*?from\s+"(\.[^"]+)"|import\(\s*"(\.[^"]+)"\s*\)/g)) {
    const base = normalize(join(dirname(file), m[1] ?? m[2]!));
    const hit = [".ts", ".tsx", "/index.ts", "/index.tsx"].map((ext) => base + ext).find((p) => known.has(p));
    if (hit) found.add(hit);
  }
  return [...found];
}

export function cycles(graph: Map<string, string[]>): string[][] {
  const state = new Map<string, 1 | 2>();
  const path: string[] = [];
  const out: string[][] = [];
  const visit = (node: string) => {
    state.set(node, 1);
    path.push(node);
    for (const next of graph.get(node) ?? []) {
      if (state.get(next) === 1) out.push([...path.slice(path.indexOf(next)), next]);
      else if (!state.has(next)) visit(next);
    }
    path.pop();
    state.set(node, 2);
  };
  for (const node of graph.keys()) if (!state.has(node)) visit(node);
  return out;
}

// "./app/rooms/x.ts" → "rooms"; null outside app/.
function folderOf(file: string): string | null {
  const m = /^\.\/app\/([^/]+)\//.exec(file);
  return m ? m[1]! : null;
}

// A screen of one feature shown inside another, which no move can share.
const EMBEDDED = new Set([
  "./app/inbox/InboxScreen.tsx → ./app/rooms/RoomView.tsx",
  "./app/rooms/RoomView.tsx → ./app/analytics/CostChip.tsx",
]);

// Imports that cross from one feature into another, or from shared/ up into any.
export function crossings(graph: Map<string, string[]>): string[] {
  const out: string[] = [];
  for (const [from, targets] of graph) {
    const mine = folderOf(from);
    if (mine === null || mine === "shell") continue;
    for (const to of targets) {
      const theirs = folderOf(to);
      if (theirs !== null && theirs !== mine && theirs !== "shared") out.push(`${from} → ${to}`);
    }
  }
  return out.filter((edge) => !EMBEDDED.has(edge));
}

describe("imports", () => {
  it.each([
    ["a straight line", { a: ["b"], b: ["c"], c: [] }, 0],
    ["two modules importing each other", { a: ["b"], b: ["a"] }, 1],
    ["a ring of three", { a: ["b"], b: ["c"], c: ["a"] }, 1],
    ["a diamond", { a: ["b", "c"], b: ["d"], c: ["d"], d: [] }, 0],
  ])("finds the circles in %s", (_name, edges, count) => {
    expect(cycles(new Map(Object.entries(edges)))).toHaveLength(count);
  });

  it("resolves relative, re-exported and lazy imports and ignores packages", () => {
    const known = new Set(["./app/a.ts", "./app/b.tsx", "./app/ui/index.ts", "./store.ts"]);
    const text =
      'import { x } from "./b";\nexport type { Y } from "../store";\nconst L = lazy(() => import("./ui"));\nimport React from "react";';
    expect(importsOf("./app/a.ts", text, known).sort()).toEqual(["./app/b.tsx", "./app/ui/index.ts", "./store.ts"]);
  });

  it.each([
    [
      "a feature importing its own files and shared",
      { "./app/rooms/a.ts": ["./app/rooms/b.ts", "./app/shared/ui/c.ts", "./store.ts"] },
      0,
    ],
    ["a feature importing another feature", { "./app/inbox/a.ts": ["./app/rooms/b.ts"] }, 1],
    ["shared importing a feature", { "./app/shared/stores/a.ts": ["./app/plans/b.ts"] }, 1],
    ["a feature importing the shell", { "./app/home/a.ts": ["./app/shell/b.ts"] }, 1],
    ["the shell importing every feature", { "./app/shell/a.ts": ["./app/rooms/b.ts", "./app/home/c.ts"] }, 0],
  ])("finds the folder crossings in %s", (_name, edges, count) => {
    expect(crossings(new Map(Object.entries(edges)))).toHaveLength(count);
  });

  const known = new Set(Object.keys(SOURCES));
  const graph = new Map(Object.entries(SOURCES).map(([f, text]) => [f, importsOf(f, text, known)]));

  it("form no circle in the page's own tree", () => {
    expect(known.has("./app/shared/stores/daemonCache.ts") && known.has("./app/rooms/RoomView.tsx")).toBe(true);
    expect(cycles(graph).map((c) => c.join(" → "))).toEqual([]);
  });

  it("keep each feature folder to itself and shared/", () => {
    expect(crossings(graph)).toEqual([]);
  });
});
