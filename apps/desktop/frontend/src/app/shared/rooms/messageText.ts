// How one room message reads on screen: its kind, system sentences, mention
// tokens, the question-and-answer trailers and long-content collapse.

import type { RoomMessage } from "../../../bindings";
import { dayKey, dayLabel, formatTime, toDate } from "../format/format";

export const MESSAGE_TYPES = [
  "text",
  "thought",
  "tool_call",
  "tool_result",
  "error",
  "task",
  "memory",
  "guideline",
  "system",
] as const;
export type MessageType = (typeof MESSAGE_TYPES)[number];

export const TYPE_LABELS: Record<MessageType, string> = {
  text: "Message",
  thought: "Thinking",
  tool_call: "Tool call",
  tool_result: "Tool result",
  error: "Error",
  task: "Task",
  memory: "Memory",
  guideline: "Guideline",
  system: "System",
};

// Any type this page does not know counts as text.
export function messageType(m: Pick<RoomMessage, "message_type">): MessageType {
  return (MESSAGE_TYPES as readonly string[]).includes(m.message_type) ? (m.message_type as MessageType) : "text";
}

export const isAgent = (m: Pick<RoomMessage, "sender_type">) => m.sender_type === "Agent";
export const senderName = (m: Pick<RoomMessage, "sender_name" | "sender_id">) => m.sender_name || m.sender_id;

const SYSTEM_PREFIX = /^\[system:([^\]\s@]+)(?: @([^\]]*))?\]\s*/;

// A system row: the event, its subject and the sentence shown; null for an ordinary message.
export function systemInfo(
  m: Pick<RoomMessage, "system_event" | "system_subject" | "content">,
): { event: string; subject: string; text: string } | null {
  if (m.system_event) return { event: m.system_event, subject: m.system_subject ?? "", text: m.content };
  const match = SYSTEM_PREFIX.exec(m.content);
  if (!match) return null;
  return { event: match[1], subject: match[2] ?? "", text: m.content.slice(match[0].length) };
}

export const mentionToken = (id: string) => `@[[${id}]]`;
// Participant ids hold no brackets or blanks; the bound keeps unclosed runs linear.
const TOKEN = /@\[\[([^[\]\s]{1,256})\]\]/g;

// The participant ids of the tokens, in order, each once.
export function mentionIds(text: string): string[] {
  return [...new Set([...text.matchAll(TOKEN)].map((m) => m[1]))];
}

export type Piece = { text: string } | { mention: string };
export function splitMentions(text: string): Piece[] {
  const out: Piece[] = [];
  let last = 0;
  for (const m of text.matchAll(TOKEN)) {
    if (m.index > last) out.push({ text: text.slice(last, m.index) });
    out.push({ mention: m[1] });
    last = m.index + m[0].length;
  }
  if (last < text.length) out.push({ text: text.slice(last) });
  return out;
}

// Inbox previews: tokens become spaces, whitespace collapses.
export function previewText(text: string): string {
  return text.replace(TOKEN, " ").replace(/\s+/g, " ").trim();
}

// The first words of a message, to tell it from its neighbours in a name said
// aloud: the signs a reader would spell out by their names are left out.
export function messageGist(text: string, words = 6): string {
  const all = previewText(displayText(text).replace(/\p{S}+/gu, " ")).split(" ");
  const gist = all.slice(0, words).join(" ");
  return all.length > words ? `${gist}…` : gist;
}

const INVISIBLE = "\u2063";
const QUESTION_TRAILER = new RegExp(
  "\\n\\n[ \\t]*Reply with `?Answer [A-Z0-9]{8}: ?<answer>`?\\.[ \\t]*" +
    `(?:\\n[ \\t]*${INVISIBLE}zel-hitl-question${INVISIBLE}[0-9A-Fa-f-]{36}[ \\t]*)?\\s*$`,
);
const QUESTION_MARKER_ONLY = new RegExp(`\\n[ \\t]*${INVISIBLE}zel-hitl-question${INVISIBLE}[0-9A-Fa-f-]{36}\\s*$`);
const ANSWER_MARKER = new RegExp(
  `^((?:\\s*@\\[\\[[^\\]]+\\]\\])?\\s*)${INVISIBLE}zel-hitl-answer${INVISIBLE}[ \\t]*\\n?`,
);

export const isQuestion = (content: string) => QUESTION_TRAILER.test(content);

// The text shown for a message: question trailers and answer markers removed.
export function displayText(content: string): string {
  let text = content.replace(QUESTION_TRAILER, "").replace(QUESTION_MARKER_ONLY, "");
  const answer = ANSWER_MARKER.exec(text);
  if (answer) {
    const body = text.slice(answer[0].length).replace(/^Answer [A-Z0-9]{8}:[ \t]?/gm, "");
    text = answer[1] + body;
  }
  return text;
}

export const COLLAPSE_OVER = 2000;
export const COLLAPSED_LENGTH = 1200;

// Long content shows its head and a way to see the rest.
export function collapsed(text: string): { head: string; label: string } | null {
  if (text.length <= COLLAPSE_OVER) return null;
  return { head: text.slice(0, COLLAPSED_LENGTH) + "…", label: `Show all (${(text.length / 1000).toFixed(1)}k chars)` };
}

export type PayloadView =
  { kind: "none" } | { kind: "empty" } | { kind: "json"; text: string } | { kind: "text"; text: string };

// Tool payloads: pretty JSON when the content parses, else the raw text.
export function toolPayload(m: Pick<RoomMessage, "content">): PayloadView {
  const raw = m.content;
  if (raw == null) return { kind: "none" };
  if (!raw.trim()) return { kind: "empty" };
  try {
    if (raw.length <= 1_000_000 && /^\s*[[{]/.test(raw))
      return { kind: "json", text: JSON.stringify(JSON.parse(raw), null, 2) };
  } catch {
    // Not JSON: shown as text.
  }
  return { kind: "text", text: raw };
}

// Filters of the message list.
export interface MessageFilter {
  types: MessageType[] | null; // null: every type
  senders: string[] | null; // null: everyone
  showSystem: boolean;
}

export function passes(m: RoomMessage, f: MessageFilter): boolean {
  const system = systemInfo(m) !== null;
  if (system) return f.showSystem;
  if (f.types && !f.types.includes(messageType(m))) return false;
  if (f.senders && !f.senders.includes(m.sender_id)) return false;
  return true;
}

export const SHOW_SYSTEM_KEY = "zel.room.showSystemEvents";
export function readShowSystem(): boolean {
  try {
    return localStorage.getItem(SHOW_SYSTEM_KEY) !== "0";
  } catch {
    return true;
  }
}
export function writeShowSystem(show: boolean): void {
  try {
    localStorage.setItem(SHOW_SYSTEM_KEY, show ? "1" : "0");
  } catch {
    // The choice holds for this window.
  }
}

export const localTime = (iso: string): string => formatTime(iso);

// The first message of each local day among the shown ones, with its day's
// label ("Today", "Yesterday", else the date), for the separators above them.
export function dayStarts(messages: RoomMessage[], now: Date): Map<string, string> {
  const out = new Map<string, string>();
  let last = "";
  for (const m of messages) {
    const d = toDate(m.inserted_at);
    if (!d) continue;
    const key = dayKey(d);
    if (key !== last) out.set(m.id, dayLabel(d, now));
    last = key;
  }
  return out;
}
