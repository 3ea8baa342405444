// The room composer: text with mention tokens, a participant picker, staged
// attachments and the send.

import { useEffect, useMemo, useRef, useState } from "react";
import type { Participant } from "../../bindings";
import { api, errorText } from "../../api";
import { artifactShared, track } from "../../analyticsEvents";
import { invoke } from "../../bridge";
import { createStore, useStore } from "../../store";
import { daemonCache } from "../daemonCache";
import { appendRoomMessage } from "../roomMessages";
import {
  attachAllowed, composeContent, failureSummary, localEcho, localityNote, pastedName, pickerChoices, sendCheck, sizeError, stagedFrom,
  thumbSize, type DraftPart, type Locality, type StagedFile,
} from "./composer";
import { deliveries } from "./MessageList";

interface Draft {
  mentions: { id: string; name: string }[];
  text: string;
  files: StagedFile[];
}
const EMPTY: Draft = { mentions: [], text: "", files: [] };
// Drafts outlive the composer: switching rooms keeps what was typed.
export const drafts = createStore({ byKey: {} as Record<string, Draft> });
const setDraft = (key: string, patch: Partial<Draft>) =>
  drafts.set((s) => ({ byKey: { ...s.byKey, [key]: { ...(s.byKey[key] ?? EMPTY), ...patch } } }));

export const toParts = (d: Draft): DraftPart[] => [...d.mentions.map((m) => ({ kind: "mention" as const, ...m })), { kind: "text", text: d.text }];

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

function useLocality(profile: string, chat: string, participants: Participant[]): Locality {
  const [locality, setLocality] = useState<Locality>({ state: "checking" });
  const local = useStore(daemonCache, (s) => s.peerOrder.join(","));
  const who = participants.map((p) => p.id).sort().join(",");
  useEffect(() => {
    let live = true;
    setLocality({ state: "checking" });
    api.roomLocality(profile, chat).then(
      (value) => live && setLocality({ state: "ready", value }),
      () => live && setLocality({ state: "failed" }),
    );
    return () => {
      live = false;
    };
  }, [profile, chat, who, local]);
  return locality;
}

export function Composer({ chat, profile, self, participants, placeholder, draftKey }: {
  chat: string; profile: string; self: string; participants: Participant[]; placeholder?: string; draftKey?: string;
}) {
  const key = draftKey ?? chat;
  const draft = useStore(drafts, (s) => s.byKey[key]) ?? EMPTY;
  const [picker, setPicker] = useState<{ query: string; index: number; fromSend: boolean } | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const [attachError, setAttachError] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const input = useRef<HTMLTextAreaElement>(null);
  const locality = useLocality(profile, chat, participants);
  const nameOf = (id: string) => participants.find((p) => p.id === id)?.name || id;
  const parts = toParts(draft);
  const choices = useMemo(() => pickerChoices(participants, parts, picker?.query ?? "", self), [participants, draft, picker?.query, self]);
  const attachNote = draft.files.length || locality.state !== "ready" || !locality.value.all_local ? localityNote(locality, nameOf) : null;

  const pick = (p: Participant) => {
    const text = picker && !picker.fromSend ? draft.text.replace(/@[^@\s]*$/, "") : draft.text;
    setDraft(key, { mentions: [...draft.mentions, { id: p.id, name: p.name || p.handle || p.id }], text });
    setPicker(null);
    input.current?.focus();
  };

  const openPicker = (fromSend: boolean) => {
    const offered = pickerChoices(participants, parts, "", self).list;
    const agents = offered.filter((p) => p.kind.toLowerCase() === "agent");
    const index = fromSend && agents.length === 1 ? Math.max(0, offered.indexOf(agents[0])) : 0;
    setPicker({ query: "", index, fromSend });
  };

  const send = async () => {
    if (sending) return;
    const check = sendCheck(parts, draft.files, locality, nameOf);
    setNote(null);
    if (!check.ok) {
      if (check.reason === "mention") openPicker(true);
      if (check.reason === "blocked") setNote(check.note);
      return;
    }
    const { content, mentions } = composeContent(parts, draft.files);
    setSending(true);
    try {
      const id = await api.roomSend(profile, chat, content, mentions);
      const now = new Date().toISOString();
      deliveries.set(id, "sent");
      appendRoomMessage(chat, {
        id, chat_id: chat, content: localEcho(content, mentions), message_type: "text", sender_id: self, sender_name: "you",
        sender_type: "User", inserted_at: now, updated_at: now, tool_name: null, tool_call_id: null, system_event: null, system_subject: null,
      });
      if (draft.files.length) track(artifactShared());
      setDraft(key, EMPTY);
    } catch (e) {
      setNote(errorText(e));
    } finally {
      setSending(false);
    }
  };

  const stage = async (items: { name?: string; type: string; size: number; blob?: Blob; path?: string }[]) => {
    if (!attachAllowed(locality)) {
      setAttachError(localityNote(locality, nameOf));
      return;
    }
    const failures: { name: string; error: string }[] = [];
    const staged: StagedFile[] = [];
    for (const f of items) {
      const name = f.path ? f.path.split(/[\\/]/).pop() || f.path : pastedName(f);
      const tooBig = f.path ? null : sizeError(f.name, f.size);
      if (tooBig) {
        failures.push({ name, error: tooBig });
        continue;
      }
      try {
        const source = f.path ? { kind: "path" as const, value: f.path } : { kind: "bytes" as const, value: base64(await f.blob!.arrayBuffer()) };
        const thumb = f.blob ? await jpegThumb(f.blob) : undefined;
        const a = await api.artifactStore({ profile, chat_id: chat, name, mime: f.type || "application/octet-stream", source, thumb_b64: thumb ?? null, created_by: "" });
        staged.push(stagedFrom(a, thumb));
      } catch (e) {
        failures.push({ name, error: errorText(e) });
      }
    }
    const held = drafts.get().byKey[key] ?? EMPTY;
    setDraft(key, { files: [...held.files, ...staged] });
    setAttachError(failureSummary(failures));
  };

  const attachFromPicker = async () => {
    try {
      const picked = await invoke("plugin:dialog|open", { options: { multiple: true } });
      const paths = Array.isArray(picked) ? picked : typeof picked === "string" ? [picked] : [];
      if (paths.length) await stage(paths.map((p) => ({ path: String(p), type: "", size: 0 })));
    } catch (e) {
      setAttachError(errorText(e));
    }
  };

  const remove = async (f: StagedFile) => {
    setDraft(key, { files: draft.files.filter((x) => x.id !== f.id) });
    api.artifactDelete(profile, f.id).catch(() => {});
  };

  const onKey = (e: React.KeyboardEvent<HTMLTextAreaElement>) => {
    if (picker) {
      const n = choices.list.length;
      if (e.key === "ArrowDown" && n) setPicker({ ...picker, index: (picker.index + 1) % n });
      else if (e.key === "ArrowUp" && n) setPicker({ ...picker, index: (picker.index - 1 + n) % n });
      else if ((e.key === "Enter" || e.key === "Tab") && n) pick(choices.list[Math.min(picker.index, n - 1)]);
      else if (e.key === "Escape") setPicker(null);
      else return;
      e.preventDefault();
      return;
    }
    if (e.key === "Enter" && !e.shiftKey) {
      e.preventDefault();
      void send();
    } else if (e.key === "Backspace" && !draft.text && draft.mentions.length) {
      e.preventDefault();
      setDraft(key, { mentions: draft.mentions.slice(0, -1) });
    }
  };

  const onChange = (text: string) => {
    setDraft(key, { text });
    const at = /(?:^|\s)@([^@\s]*)$/.exec(text);
    if (at) setPicker({ query: at[1], index: 0, fromSend: false });
    else if (picker && !picker.fromSend) setPicker(null);
  };

  const hasText = draft.text.trim().length > 0;
  const shownPlaceholder = placeholder ?? (hasText && !draft.mentions.length ? "Tag a recipient to send" : "Tag an agent and describe the task…");
  return (
    <div className="composer"
      onDragOver={(e) => e.preventDefault()}
      onDrop={(e) => {
        e.preventDefault();
        const uris = e.dataTransfer.getData("text/uri-list").split(/\r?\n/).filter((u) => u.startsWith("file://"));
        if (uris.length) void stage(uris.map((u) => ({ path: decodeURIComponent(new URL(u).pathname), type: "", size: 0 })));
        else void stage([...e.dataTransfer.files].map((f) => ({ name: f.name, type: f.type, size: f.size, blob: f })));
      }}>
      {picker && (
        <div className="picker" role="listbox" aria-label="Mention a participant">
          <div className="picker-title">Mention a participant</div>
          {choices.empty ? <div className="muted picker-empty">{choices.empty}</div> : choices.list.map((p, i) => (
            <div key={p.id} role="option" aria-selected={i === picker.index} className={i === picker.index ? "picker-row active" : "picker-row"}
              onMouseDown={(e) => {
                e.preventDefault();
                pick(p);
              }}>{p.name || p.handle || p.id}<span className="muted"> {p.kind}</span></div>
          ))}
        </div>
      )}
      {draft.files.length > 0 && (
        <ul className="staged">
          {draft.files.map((f) => (
            <li key={f.id}>
              {f.thumb ? <img alt="" src={`data:image/jpeg;base64,${f.thumb}`} /> : <span aria-hidden>📎</span>}
              <span className="truncate">{f.name}</span>
              <button className="btn btn-ghost small" aria-label="Remove attachment" title="Remove attachment" onClick={() => void remove(f)}>×</button>
            </li>
          ))}
        </ul>
      )}
      {attachError && <p className="composer-note error" role="alert">{attachError} <button className="btn btn-ghost small" onClick={() => setAttachError(null)} aria-label="Dismiss">×</button></p>}
      {(note || attachNote) && <p className="composer-note" role="status">{note ?? attachNote}</p>}
      <div className="composer-row">
        {draft.mentions.map((m, i) => (
          <span className="chip" key={`${m.id}-${i}`}>@{m.name}
            <button className="chip-x" aria-label={`Remove ${m.name}`} onClick={() => setDraft(key, { mentions: draft.mentions.filter((_, j) => j !== i) })}>×</button>
          </span>
        ))}
        <textarea ref={input} rows={2} value={draft.text} placeholder={shownPlaceholder} aria-label="Message"
          onChange={(e) => onChange(e.target.value)} onKeyDown={onKey}
          onPaste={(e) => {
            const files = [...e.clipboardData.files];
            if (!files.length) return;
            e.preventDefault();
            void stage(files.map((f) => ({ name: f.name, type: f.type, size: f.size, blob: f })));
          }} />
      </div>
      <div className="composer-actions">
        <button className="btn btn-ghost" title="Mention (@)" onClick={() => openPicker(false)}>Mention</button>
        <button className="btn btn-ghost" onClick={() => void attachFromPicker()} disabled={!attachAllowed(locality)}>Attach files</button>
        <span className="spacer" />
        <button className="btn btn-primary" onClick={() => void send()} disabled={sending}>Send</button>
      </div>
    </div>
  );
}
