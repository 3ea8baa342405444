// The room composer: text with mention tokens, a participant picker, staged
// attachments and the send.

import { useEffect, useId, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { Participant, RoomMessage } from "../../bindings";
import { api, errorText, failureKind } from "../../api";
import { selectAttachmentFiles } from "../../shellWindow";
import { artifactShared, track } from "../../analyticsEvents";
import { createStore, useStore } from "../../store";
import { peersCache } from "../shared/stores/peersCache";
import { useOnlineEpoch, useWhenBack } from "../shared/stores/connection";
import { FailureNote } from "../shared/ui/FailureNote";
import { appendRoomMessage } from "../shared/stores/roomMessages";
import {
  attachAllowed,
  composeContent,
  draftParts,
  draftText,
  insertToken,
  liveTags,
  normaliseText,
  removeTokenBefore,
  localEcho,
  localityNote,
  pickerChoices,
  sendCheck,
  type DraftPart,
  type Locality,
  type Tagged,
} from "../shared/composer/composer";
import { droppedItems, itemName, refusedNote, type StageItem, type StagedFile } from "../shared/attachments/files";
import { takeNativeDrop } from "../shared/attachments/nativeDrop";
import { StagedFiles } from "../shared/attachments/StagedFiles";
import { useStaging } from "../shared/attachments/useStaging";
import { markSent, setPendingSends, showSend } from "./MessageList";
import { ROOM_NOT_FOUND } from "../shared/rooms/notFound";
import { RenamedButton } from "../shared/ui/RenamedButton";

// The text holds the mention tokens; mentions says who each one names.
interface Draft {
  mentions: Tagged[];
  text: string;
  files: StagedFile[];
}
const EMPTY: Draft = { mentions: [], text: "", files: [] };
// Drafts outlive the composer: switching rooms keeps what was typed.
export const drafts = createStore({ byKey: {} as Record<string, Draft> });
const setDraft = (key: string, patch: Partial<Draft>) =>
  drafts.set((s) => ({ byKey: { ...s.byKey, [key]: { ...(s.byKey[key] ?? EMPTY), ...patch } } }));

export const toParts = (d: Draft): DraftPart[] => draftParts(d.text, d.mentions);

// Names the local copies of sends the daemon has not answered yet.
let sendNumber = 0;

const CHECKING: Locality = { state: "checking" };

// Checked again when the room, its participants or the local agents change;
// until the answer comes, the room is being checked.
function useLocality(profile: string, chat: string, participants: Participant[]): Locality {
  const local = useStore(peersCache, (s) => s.peerOrder.join(","));
  const who = participants
    .map((p) => p.id)
    .sort()
    .join(",");
  // Asked again when the daemon comes back: a check that failed while it was away is stale.
  const epoch = useOnlineEpoch();
  const asked = `${profile}\n${chat}\n${who}\n${local}\n${epoch}`;
  const [answer, setAnswer] = useState<{ for: string; locality: Locality } | null>(null);
  useEffect(() => {
    let live = true;
    api.roomLocality(profile, chat).then(
      (value) => live && setAnswer({ for: asked, locality: { state: "ready", value } }),
      () => live && setAnswer({ for: asked, locality: { state: "failed" } }),
    );
    return () => {
      live = false;
    };
  }, [profile, chat, asked]);
  return answer?.for === asked ? answer.locality : CHECKING;
}

export function Composer({
  chat,
  profile,
  self,
  participants,
  placeholder,
  draftKey,
}: {
  chat: string;
  profile: string;
  self: string;
  participants: Participant[];
  placeholder?: string;
  draftKey?: string;
}) {
  const key = draftKey ?? chat;
  const draft = useStore(drafts, (s) => s.byKey[key]) ?? EMPTY;
  const [picker, setPicker] = useState<{ query: string; index: number; fromSend: boolean } | null>(null);
  const [note, setNote] = useState<string | null>(null);
  // A send that failed: its draft stays, and a failure from the daemon being
  // away clears once it is back.
  const [sendFailure, setSendFailure] = useState<unknown>(null);
  useWhenBack(() => failureKind(sendFailure) === "offline" && setSendFailure(null));
  const staging = useStaging(profile, chat);
  const setAttachError = staging.setError;
  const [sending, setSending] = useState(false);
  const input = useRef<HTMLTextAreaElement>(null);
  const listId = useId();
  const locality = useLocality(profile, chat, participants);
  const nameOf = (id: string) => participants.find((p) => p.id === id)?.name || id;
  const parts = toParts(draft);
  const choices = useMemo(
    () => pickerChoices(participants, toParts(draft), picker?.query ?? "", self),
    [participants, draft, picker?.query, self],
  );
  // Why attaching is off. It shows when it matters: over staged files, once the
  // user tries to attach (the Attach button, a paste, a drop), and when the
  // check itself failed; otherwise only as the Attach button's tooltip, not
  // above every composer of a room with someone on another computer.
  const blockedNote = attachAllowed(locality) ? null : localityNote(locality, nameOf);
  const attachNote = draft.files.length || locality.state === "failed" ? blockedNote : null;
  // Files handed over while the gate is shut are named, so the note does not
  // read as if they went in.
  const refuseAttach = (items: StageItem[] = []) => {
    if (!blockedNote) return;
    if (items.length) setAttachError(refusedNote(items.map(itemName), blockedNote));
    else if (blockedNote !== attachNote) setAttachError(blockedNote);
  };

  // Where the next token goes: the caret, or the end when the box never had focus.
  const caret = () => input.current?.selectionEnd ?? draft.text.length;
  // The caret after a picked token goes in as the box shows the new text, before
  // any later key press: placed a frame later, it would move back over what the
  // user typed meanwhile.
  const pendingCaret = useRef<{ at: number; text: string } | null>(null);
  const placeCaret = (at: number, text: string) => {
    pendingCaret.current = { at, text };
  };
  useLayoutEffect(() => {
    const want = pendingCaret.current;
    const box = input.current;
    if (!want || draft.text !== want.text) return;
    pendingCaret.current = null;
    if (!box || box.value !== want.text) return;
    box.focus();
    box.setSelectionRange(want.at, want.at);
  });
  const pick = (p: Participant) => {
    const name = p.name || p.handle || p.id;
    const next = insertToken(draft.text, caret(), name, !!picker && !picker.fromSend);
    setDraft(key, { mentions: [...liveTags(draft.text, draft.mentions), { id: p.id, name }], text: next.text });
    setPicker(null);
    placeCaret(next.caret, next.text);
  };

  const openPicker = (fromSend: boolean) => {
    const offered = pickerChoices(participants, parts, "", self).list;
    const agents = offered.filter((p) => p.kind.toLowerCase() === "agent");
    const index = fromSend && agents.length === 1 ? Math.max(0, offered.indexOf(agents[0])) : 0;
    setPicker({ query: "", index, fromSend });
    // The picker is driven from the message box: arrows, Enter and Escape.
    input.current?.focus();
  };

  const send = async () => {
    if (sending) return;
    const check = sendCheck(parts, draft.files, locality, nameOf);
    setNote(null);
    setSendFailure(null);
    if (!check.ok) {
      if (check.reason === "mention") openPicker(true);
      if (check.reason === "blocked") setNote(check.note);
      return;
    }
    const { content, mentions } = composeContent(parts, draft.files);
    setSending(true);
    const echo = (id: string): RoomMessage => {
      const now = new Date().toISOString();
      return {
        id,
        chat_id: chat,
        content: localEcho(content, mentions),
        message_type: "text",
        sender_id: self,
        sender_name: "you",
        sender_type: "User",
        inserted_at: now,
        updated_at: now,
        tool_name: null,
        tool_call_id: null,
        system_event: null,
        system_subject: null,
      };
    };
    const local = `sending-${++sendNumber}`;
    // A refused copy goes: its draft is what is being sent again.
    setPendingSends(chat, (list) => [
      ...list.filter((p) => p.delivery !== "failed"),
      { message: echo(local), delivery: "sending" },
    ]);
    try {
      const id = await api.roomSend(profile, chat, content, mentions);
      markSent(id);
      setPendingSends(chat, (list) => list.filter((p) => p.message.id !== local));
      appendRoomMessage(chat, echo(id));
      showSend(chat, id);
      if (draft.files.length) track(artifactShared());
      setDraft(key, EMPTY);
    } catch (e) {
      setPendingSends(chat, (list) =>
        list.map((p) => (p.message.id === local ? { ...p, delivery: "failed" as const } : p)),
      );
      setSendFailure(e);
    } finally {
      setSending(false);
    }
  };

  const stage = async (items: StageItem[]) => {
    if (!attachAllowed(locality)) {
      refuseAttach(items);
      return;
    }
    const staged = await staging.stage(items);
    const held = drafts.get().byKey[key] ?? EMPTY;
    setDraft(key, { files: [...held.files, ...staged] });
  };

  const attachFromPicker = async () => {
    try {
      const paths = await selectAttachmentFiles();
      if (paths.length) await stage(paths.map((path) => ({ path, type: "", size: 0 })));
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
    } else if (e.key === "Backspace" && e.currentTarget.selectionStart === e.currentTarget.selectionEnd) {
      const cut = removeTokenBefore(draft.text, caret(), draft.mentions);
      if (!cut) return;
      e.preventDefault();
      setDraft(key, { text: cut.text, mentions: liveTags(cut.text, draft.mentions) });
      placeCaret(cut.caret, cut.text);
    }
  };

  const onChange = (text: string) => {
    setDraft(key, { text, mentions: liveTags(text, draft.mentions) });
    const at = /(?:^|\s)@([^@\s]*)$/.exec(text);
    if (at) setPicker({ query: at[1], index: 0, fromSend: false });
    else if (picker && !picker.fromSend) setPicker(null);
  };

  // The option the arrows are on, or -1 while the picker is closed or empty.
  const active = picker && choices.list.length ? Math.min(picker.index, choices.list.length - 1) : -1;
  const tagged = parts.some((p) => p.kind === "mention");
  const hasText = normaliseText(draftText(parts)).length > 0;
  const shownPlaceholder =
    placeholder ?? (hasText && !tagged ? "Tag a recipient to send" : "Tag an agent and describe the task…");
  return (
    <div
      className="composer"
      onDragOver={(e) => e.preventDefault()}
      onDrop={(e) => {
        e.preventDefault();
        const files = [...e.dataTransfer.files].map((f) => ({ name: f.name, type: f.type, size: f.size, blob: f }));
        void stage(
          droppedItems(
            e.dataTransfer.getData("text/uri-list"),
            files,
            takeNativeDrop(Array.from(e.dataTransfer.types ?? [])),
          ),
        );
      }}
    >
      {picker && (
        <div className="picker">
          <div className="picker-title" aria-hidden>
            Mention a participant
          </div>
          {choices.empty && (
            <div className="muted picker-empty" role="status">
              {choices.empty}
            </div>
          )}
          <div id={listId} role="listbox" aria-label="Mention a participant">
            {choices.list.map((p, i) => (
              <div
                key={p.id}
                id={`${listId}-${i}`}
                role="option"
                aria-selected={i === active}
                className={i === active ? "picker-row active" : "picker-row"}
                onMouseDown={(e) => {
                  e.preventDefault();
                  pick(p);
                }}
              >
                {p.name || p.handle || p.id}
                <span className="muted"> {p.kind}</span>
              </div>
            ))}
          </div>
        </div>
      )}
      <StagedFiles
        files={draft.files}
        upload={staging.upload}
        error={staging.error}
        onRemove={(f) => void remove(f)}
        onDismiss={() => setAttachError(null)}
      />
      {sendFailure ? (
        <FailureNote error={sendFailure} className="composer-note error" notFound={ROOM_NOT_FOUND} />
      ) : (
        (note || attachNote) && (
          <p className="composer-note" role="status">
            {note ?? attachNote}
          </p>
        )
      )}
      <div className="composer-row">
        <textarea
          ref={input}
          rows={2}
          value={draft.text}
          placeholder={shownPlaceholder}
          aria-label="Message"
          dir="auto"
          // A text box that offers completions: a textarea takes several lines and says so
          // itself, which a combobox may not say by the ARIA rules.
          aria-autocomplete="list"
          aria-haspopup="listbox"
          aria-controls={picker ? listId : undefined}
          aria-activedescendant={active >= 0 ? `${listId}-${active}` : undefined}
          onChange={(e) => onChange(e.target.value)}
          onKeyDown={onKey}
          onPaste={(e) => {
            const files = [...e.clipboardData.files];
            if (!files.length) return;
            e.preventDefault();
            void stage(files.map((f) => ({ name: f.name, type: f.type, size: f.size, blob: f })));
          }}
        />
      </div>
      <div className="composer-actions">
        <button className="btn btn-ghost" title="Mention (@)" onClick={() => openPicker(false)}>
          Mention
        </button>
        <RenamedButton
          spoken={blockedNote ?? ""}
          className="btn btn-ghost"
          aria-disabled={blockedNote ? true : undefined}
          aria-describedby={blockedNote ? `${listId}-attach` : undefined}
          title={blockedNote ?? undefined}
          onClick={() => (blockedNote ? refuseAttach() : void attachFromPicker())}
        >
          Attach files
        </RenamedButton>
        {blockedNote && (
          <span id={`${listId}-attach`} className="sr-only">
            {blockedNote}
          </span>
        )}
        <span className="spacer" />
        <button className="btn btn-primary" onClick={() => void send()} disabled={sending}>
          Send
        </button>
      </div>
    </div>
  );
}
