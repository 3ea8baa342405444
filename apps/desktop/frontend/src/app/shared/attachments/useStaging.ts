// Stores the files a composer is handed (paste, drop, file dialog) with
// `artifact_store`, one at a time, saying which one is on its way.

import { useEffect, useState } from "react";
import { api, errorText } from "../../../api";
import { followNativeDrops } from "./nativeDrop";
import {
  failureSummary,
  itemName,
  sizeError,
  stagedFrom,
  thumbSize,
  type StageItem,
  type StagedFile,
  type Upload,
} from "./files";

function base64(bytes: ArrayBuffer): string {
  let out = "";
  const view = new Uint8Array(bytes);
  for (let i = 0; i < view.length; i += 0x8000) out += String.fromCharCode(...view.subarray(i, i + 0x8000));
  return btoa(out);
}

async function jpegThumb(file: Blob): Promise<string | undefined> {
  if (!file.type.startsWith("image/") || typeof createImageBitmap !== "function") return undefined;
  try {
    const bitmap = await createImageBitmap(file);
    const size = thumbSize(bitmap.width, bitmap.height);
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    canvas.getContext("2d")?.drawImage(bitmap, 0, 0, size.width, size.height);
    return canvas.toDataURL("image/jpeg", 0.82).split(",")[1];
  } catch {
    return undefined;
  }
}

// `chat` empty: the kickoff staging area, bound to the room the kickoff creates.
export function useStaging(profile: string, chat: string) {
  const [upload, setUpload] = useState<Upload | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(followNativeDrops, []);

  const stage = async (items: StageItem[]): Promise<StagedFile[]> => {
    const failures: { name: string; error: string }[] = [];
    const staged: StagedFile[] = [];
    for (const [index, item] of items.entries()) {
      const name = itemName(item);
      // A path's size is known only when a drop carried it (0 otherwise); the core refuses the rest.
      const tooBig = sizeError(item.path ? name : item.name, item.size);
      if (tooBig) {
        failures.push({ name, error: tooBig });
        continue;
      }
      setUpload({ name, bytes: item.path ? 0 : item.size, index, count: items.length });
      try {
        const source = item.path
          ? { kind: "path" as const, value: item.path }
          : { kind: "bytes" as const, value: base64(await item.blob!.arrayBuffer()) };
        const thumb = item.blob ? await jpegThumb(item.blob) : undefined;
        const a = await api.artifactStore({
          profile,
          chat_id: chat,
          name,
          mime: item.type || "application/octet-stream",
          source,
          thumb_b64: thumb ?? null,
          created_by: "",
        });
        staged.push(stagedFrom({ ...a, name: a.name || name }, thumb));
      } catch (e) {
        failures.push({ name, error: errorText(e) });
      }
    }
    setUpload(null);
    setError(failureSummary(failures));
    return staged;
  };

  return { upload, error, setError, stage };
}
