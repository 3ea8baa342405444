// Files staged in a composer (the room's or Home's): what a paste, a drop or
// the file dialog hands over, the 32 MB limit, and how an upload is worded.

import type { Artifact } from "../../../bindings";

export interface StagedFile {
  id: string;
  name: string;
  path: string;
  mime: string;
  thumb?: string;
}

// One file to store: bytes the page holds (pasted, or dropped without a path)
// or a local path the daemon copies in.
export interface StageItem {
  name?: string;
  type: string;
  size: number;
  blob?: Blob;
  path?: string;
}

export const MAX_FILE = 32 * 1024 * 1024;

export function pastedName(file: { name?: string; type?: string }): string {
  if (file.name) return file.name;
  return file.type?.startsWith("image/") ? "pasted-image.png" : "pasted-file";
}

export function itemName(item: StageItem): string {
  return item.path ? item.path.split(/[\\/]/).pop() || item.path : pastedName(item);
}

export function sizeError(name: string | undefined, bytes: number): string | null {
  return bytes > MAX_FILE ? `${name || "pasted file"} is larger than 32 MB` : null;
}

export function failureSummary(failures: { name: string; error: string }[]): string | null {
  if (!failures.length) return null;
  if (failures.length === 1) return failures[0].error;
  return `${failures.length} files failed: ${failures.map((f) => f.name).join(", ")} — ${failures[0].error}`;
}

// Files handed to a composer whose room shuts the attachment gate: nothing is
// stored, and the note names them with why.
export function refusedNote(names: string[], why: string): string | null {
  if (names.length === 1) return `${names[0]} was not attached: ${why}`;
  return failureSummary(names.map((name) => ({ name, error: why })));
}

export function stagedFrom(a: Artifact, thumb?: string): StagedFile {
  return { id: a.id, name: a.name, path: a.path, mime: a.mime, thumb };
}

// Thumbnail size: at most 512 pixels on the longer side, never enlarged.
export function thumbSize(width: number, height: number, max = 512): { width: number; height: number } {
  const scale = Math.min(1, max / Math.max(width, height, 1));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

// A drop from the file manager goes by path: the paths the shell handed over
// for this drop (it saw the native drop and lets the core take exactly those
// files), else file URLs the drop shows the page. Without either (an image
// dragged out of a web page) the bytes are sent. A path keeps the size of the
// dropped file of the same name, so that the limit is checked before the
// upload starts (the core checks it again).
export function droppedItems(
  uriList: string,
  files: { name: string; type: string; size: number; blob?: Blob }[],
  native: string[] = [],
): StageItem[] {
  const byPath = (path: string): StageItem => {
    const base = path.split("/").pop();
    const same = files.find((f) => f.name === base);
    return { path, type: same?.type ?? "", size: same?.size ?? 0 };
  };
  if (native.length) return native.map(byPath);
  const paths = uriList
    .split(/\r?\n/)
    .map((u) => u.trim())
    .filter((u) => u.startsWith("file://"))
    .flatMap((u) => {
      try {
        return [decodeURIComponent(new URL(u).pathname)];
      } catch {
        return [];
      }
    });
  if (paths.length) return paths.map(byPath);
  return files.map((f) => ({ name: f.name, type: f.type, size: f.size, blob: f.blob }));
}

export function sizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(0)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

// What an upload in progress shows: the file, its size when the page knows it,
// and its place among several.
export interface Upload {
  name: string;
  bytes: number;
  index: number; // 0-based
  count: number;
}

export function uploadNote(u: Upload): string {
  const size = u.bytes > 0 ? ` (${sizeText(u.bytes)})` : "";
  const place = u.count > 1 ? ` · ${u.index + 1} of ${u.count}` : "";
  return `Uploading ${u.name}${size}${place}…`;
}

// The ids a kickoff hands over: each staged file once, in staging order.
export function kickoffArtifactIds(files: Pick<StagedFile, "id">[]): string[] {
  return [...new Set(files.map((f) => f.id).filter(Boolean))];
}
