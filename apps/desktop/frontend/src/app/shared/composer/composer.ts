// What the composer sends: the text and mention tokens of a draft, file lines
// for staged attachments, and the checks before a send.

import type { RoomLocality } from "../../../bindings";
import type { StagedFile } from "../attachments/files";
import { mentionToken } from "../rooms/messageText";

export type DraftPart = { kind: "text"; text: string } | { kind: "mention"; id: string; name: string };

// Path segments percent-encoded, the characters encodeURIComponent leaves included.
export function fileUrl(path: string): string {
  let p = path.replace(/\\/g, "/");
  if (/^[A-Za-z]:\//.test(p)) p = "/" + p;
  const encode = (s: string) =>
    encodeURIComponent(s).replace(/[!'()*]/g, (c) => "%" + c.charCodeAt(0).toString(16).toUpperCase());
  const keepDrive = (s: string, i: number) => (i === 1 && /^[A-Za-z]:$/.test(s) ? s : encode(s));
  return "file://" + p.split("/").map(keepDrive).join("/");
}

export function fileLine(f: Pick<StagedFile, "name" | "path">): string {
  return `📎 [${f.name}](${fileUrl(f.path)})`;
}

// Runs of spaces become one, spaces next to line breaks go, ends trimmed.
export function normaliseText(text: string): string {
  return text
    .replace(/[^\S\n]+/g, " ")
    .replace(/ ?\n ?/g, "\n")
    .trim();
}

// Mention tokens in the draft's text: a picked participant is written "@" +
// name where it was picked; the draft keeps who each token names. A token the
// user edits away names no one any more.
export type Tagged = { id: string; name: string };
export const tokenOf = (name: string) => `@${name}`;

export function draftParts(text: string, tagged: Tagged[]): DraftPart[] {
  // Longest first: "@Ana Maria" is one token, not "@Ana" and text.
  const tokens = [...new Map(tagged.map((t) => [tokenOf(t.name), t])).values()].sort(
    (a, b) => b.name.length - a.name.length,
  );
  const parts: DraftPart[] = [];
  let plain = "";
  let i = 0;
  while (i < text.length) {
    const t = text[i] === "@" ? tokens.find((x) => text.startsWith(tokenOf(x.name), i)) : undefined;
    if (!t) {
      plain += text[i++];
      continue;
    }
    if (plain) parts.push({ kind: "text", text: plain });
    plain = "";
    parts.push({ kind: "mention", id: t.id, name: t.name });
    i += tokenOf(t.name).length;
  }
  if (plain || !parts.length) parts.push({ kind: "text", text: plain });
  return parts;
}

// The tags whose token is still in the text.
export function liveTags(text: string, tagged: Tagged[]): Tagged[] {
  const named = new Set(draftParts(text, tagged).flatMap((p) => (p.kind === "mention" ? [p.id] : [])));
  return tagged.filter((t) => named.has(t.id));
}

// Backspace just after a token (or after the space that follows it) takes the
// whole token; null when the caret is not there.
export function removeTokenBefore(
  text: string,
  caret: number,
  tagged: Tagged[],
): { text: string; caret: number } | null {
  const before = text.slice(0, caret);
  for (const t of tagged) {
    const token = tokenOf(t.name);
    for (const end of [token, token + " "])
      if (before.endsWith(end)) {
        const start = caret - end.length;
        return { text: text.slice(0, start) + text.slice(caret), caret: start };
      }
  }
  return null;
}

// Picking writes the token at the caret, in place of the "@" + query being typed there.
export function insertToken(
  text: string,
  caret: number,
  name: string,
  typed: boolean,
): { text: string; caret: number } {
  let start = caret;
  if (typed) {
    const at = /@[^@\s]*$/.exec(text.slice(0, caret));
    if (at) start = caret - at[0].length;
  }
  const head = text.slice(0, start);
  const lead = head && !/\s$/.test(head) ? " " : "";
  const token = `${lead}${tokenOf(name)} `;
  const tail = text.slice(caret).replace(/^ /, "");
  return { text: head + token + tail, caret: start + token.length };
}

export function draftText(parts: DraftPart[]): string {
  return parts.map((p) => (p.kind === "text" ? p.text : " ")).join("");
}

export function draftMentions(parts: DraftPart[]): string[] {
  return [...new Set(parts.flatMap((p) => (p.kind === "mention" ? [p.id] : [])))];
}

export function composeContent(
  parts: DraftPart[],
  files: Pick<StagedFile, "name" | "path">[],
): { content: string; mentions: string[] } {
  const text = normaliseText(draftText(parts));
  const lines = files.map(fileLine);
  const content = lines.length ? (text ? `${text}\n\n` : "") + lines.join("\n") : text;
  return { content, mentions: draftMentions(parts) };
}

// The content of the message appended locally after a send: tokens in front.
export function localEcho(content: string, mentions: string[]): string {
  return mentions.length ? `${mentions.map(mentionToken).join(" ")} ${content}` : content;
}

export type Locality = { state: "checking" } | { state: "failed" } | { state: "ready"; value: RoomLocality };

export function localityNote(l: Locality, nameOf: (id: string) => string): string | null {
  if (l.state === "checking") return "Checking who's in this room…";
  if (l.state === "failed") return "Attachments are off — couldn't verify this room's participants.";
  // This is the Linux build: the files stay on this computer. The daemon may
  // refuse without naming anyone; the sentence then says who in general.
  if (!l.value.all_local) {
    const names = l.value.remote
      .map(nameOf)
      .filter((n) => n.trim())
      .join(", ");
    return `Attachments are stored on this computer — ${names || "some participants in this room"} can't open them.`;
  }
  return null;
}

export const attachAllowed = (l: Locality) => l.state === "ready" && l.value.all_local;

export type SendCheck =
  | { ok: true }
  | { ok: false; reason: "empty" }
  | { ok: false; reason: "blocked"; note: string }
  | { ok: false; reason: "mention" };

export function sendCheck(
  parts: DraftPart[],
  files: StagedFile[],
  locality: Locality,
  nameOf: (id: string) => string,
): SendCheck {
  const hasText = normaliseText(draftText(parts)).length > 0;
  if (!hasText && !files.length) return { ok: false, reason: "empty" };
  if (files.length && !attachAllowed(locality))
    return { ok: false, reason: "blocked", note: localityNote(locality, nameOf) ?? "" };
  if (!draftMentions(parts).length) return { ok: false, reason: "mention" };
  return { ok: true };
}

// Picker choices: participants not yet tagged, matching the query.
export function pickerChoices<P extends { id: string; name: string; handle?: string | null }>(
  participants: P[],
  parts: DraftPart[],
  query: string,
  self: string,
) {
  const tagged = new Set(draftMentions(parts));
  const others = participants.filter((p) => p.id !== self);
  const free = others.filter((p) => !tagged.has(p.id));
  const q = query.trim().toLowerCase();
  const list = free.filter((p) => !q || p.name.toLowerCase().includes(q) || (p.handle ?? "").toLowerCase().includes(q));
  const empty = !others.length
    ? "No one else to tag"
    : !free.length
      ? "Everyone's already tagged"
      : !list.length
        ? "No match"
        : null;
  return { list, empty };
}

// Answers to open questions, as one message to the asking agent.
export type QuestionKind = "confirm" | "yes_no" | "text" | "options";
export interface AnsweredQuestion {
  prompt: string;
  kind: QuestionKind;
  labels?: string[]; // button labels (confirm, yes/no) or option labels
  choice?: number[]; // chosen button or option indexes
  text?: string;
}

export function answerText(q: AnsweredQuestion): string {
  switch (q.kind) {
    case "confirm":
      return q.labels?.[0] || "Confirm";
    case "yes_no":
      return (q.choice?.[0] ?? 0) === 0 ? q.labels?.[0] || "Yes" : q.labels?.[1] || "No";
    case "text":
      return (q.text ?? "").trim();
    case "options":
      return (q.choice ?? [])
        .map((i) => q.labels?.[i] ?? "")
        .filter(Boolean)
        .join(", ");
  }
}

export function cutPrompt(prompt: string, max = 120): string {
  const chars = [...prompt];
  return chars.length > max ? chars.slice(0, max - 1).join("") + "…" : prompt;
}

export function answersMessage(answers: AnsweredQuestion[]): string {
  return answers.map((q) => `Re: "${cutPrompt(q.prompt)}"\n\n${answerText(q)}`).join("\n\n---\n\n");
}
