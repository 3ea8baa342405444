// The facade that screens call: the command's data, or a thrown failure with a
// message fit to show.

import { commands, errorParts, type IpcError, type Outcome } from "./bindings";
import { logToDesktop } from "./shellWindow";

type Commands = typeof commands;
type Data<R> = [R] extends [Outcome<unknown, unknown>] ? Extract<R, { status: "ok" }>["data"] : R;
export type Api = {
  [K in keyof Commands]: (...args: Parameters<Commands[K]>) => Promise<Data<Awaited<ReturnType<Commands[K]>>>>;
};

const MESSAGES: Record<string, (message: string) => string> = {
  NotFound: () => "Peer not found.",
  NotRunning: (m) => `Peer has no running worker: ${m}`,
  DaemonOffline: (m) => `Daemon offline: ${m}`,
  Startup: (m) => `Startup failed: ${m}`,
  Host: () => "Zel could not prepare this coding agent. Check Logs and try again.",
  Conflict: (m) => m,
  Upstream: (m) => m,
  Invalid: (m) => m,
  Internal: () => "Zel could not complete that action. Check Logs and try again.",
};

// The shell's own refusal of a call, before any command ran: "Command X not
// found" for a command this core does not register, "... not allowed by ACL",
// or an argument the command could not read. Its text is shown as it is.
export class CommandRefused extends Error {
  constructor(text: string) {
    super(text);
    this.name = "CommandRefused";
  }
}

// Whatever shape a rejection has, the page gets an IpcError it can word.
export function toIpcError(value: unknown): IpcError {
  if (value && typeof value === "object" && "kind" in value) {
    const kind = String((value as { kind: unknown }).kind);
    const raw = (value as { message?: unknown }).message;
    const message = typeof raw === "string" ? raw : "";
    if (kind === "NotFound") return { kind: "NotFound" };
    if (kind in MESSAGES) return { kind, message } as IpcError;
  }
  return { kind: "Internal", message: typeof value === "string" ? value : describe(value) };
}

function describe(value: unknown): string {
  if (value instanceof Error) return value.message;
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

export class IpcFailure extends Error {
  readonly err: IpcError;
  constructor(err: IpcError) {
    const message = "message" in err ? err.message : "";
    super(MESSAGES[err.kind](message));
    this.name = "IpcFailure";
    this.err = err;
  }
}

// A call the isolation frame refused: it never reached the core. The shell's
// bridge answers it at once with the frame's text.
export class FrameRefused extends Error {
  constructor(text: string) {
    super(text);
    this.name = "FrameRefused";
  }
}

// Why a call failed, as far as the user can act on it: the daemon out of reach,
// the daemon's answer unreadable to this version, the window's isolation frame
// refusing the call, the core refusing the call as sent (an unknown command or
// an argument it could not read), or the command's own error.
export type FailureKind = "offline" | "unreadable" | "frame" | "refused" | "command";

// The core reports an answer it could not read as the daemon being out of
// reach, with a message that begins with the reading step. The daemon did
// answer, so starting it is no remedy: it is most likely newer than this app.
export function unreadableAnswer(err: IpcError): boolean {
  return err.kind === "DaemonOffline" && err.message.startsWith("decoding response");
}

export function failureKind(e: unknown): FailureKind {
  if (e instanceof IpcFailure) {
    if (e.err.kind !== "DaemonOffline") return "command";
    return unreadableAnswer(e.err) ? "unreadable" : "offline";
  }
  if (e instanceof FrameRefused || (e instanceof Error && e.name === "IsolationRefusal")) return "frame";
  if (e instanceof CommandRefused) return "refused";
  return "command";
}

// The situation and the next step; the technical text behind them goes to the
// log and to a Details disclosure (`failureDetails`), never into the sentence.
export const FAILURE_TEXTS: Record<Exclude<FailureKind, "command">, string> = {
  offline: "Daemon offline. Start it, then try again.",
  unreadable:
    "The daemon answered, but this version of Zel can't read its answer; the daemon is most likely newer. Update Zel, then try again. Logs has the details.",
  frame: "This window blocked the request before it reached Zel. Reload the app, then try again.",
  refused: "Zel couldn't take this request as sent. Reload the app, then try again; if it keeps happening, check Logs.",
};

// The last line logged, so that a failure repeated by retries and polls is
// written once, not once per try.
let lastLogged = "";

// The text a screen shows for a failure: the command's own message (an
// IpcFailure's user text, an ordinary error's message), else the sentence of
// its kind. A failure worded by its kind is logged with its details.
// A "not found" carries no word of what was missing and the facade words it
// as a peer, right for a call that targets one; a screen whose call targets
// something else names it in `notFound` ("Room not found.").
export function errorText(e: unknown, notFound?: string): string {
  if (notFound && e instanceof IpcFailure && e.err.kind === "NotFound") return notFound;
  const kind = failureKind(e);
  if (kind !== "command") {
    const line = `[failure:${kind}] ${failureDetails(e)}`;
    if (line !== lastLogged) {
      lastLogged = line;
      logToDesktop("warn", line);
    }
    return FAILURE_TEXTS[kind];
  }
  if (e instanceof IpcFailure) return e.message;
  if (e instanceof Error) return e.message;
  return typeof e === "string" ? e : describe(e);
}

// What the shown text leaves out (the daemon's transport error, the refusal as
// the frame or core gave it, the message behind a command error's general
// wording); null when the shown text is the whole story.
export function failureDetails(e: unknown): string | null {
  if (e instanceof IpcFailure && failureKind(e) === "unreadable" && "message" in e.err) return e.err.message;
  if (failureKind(e) !== "command") return e instanceof Error ? e.message : describe(e);
  if (e instanceof IpcFailure && "message" in e.err && e.err.message && !e.message.includes(e.err.message))
    return e.err.message;
  return null;
}

function offline(e: unknown): IpcFailure {
  return new IpcFailure({ kind: "DaemonOffline", message: errorText(e) });
}

// Arguments the facade fills when a screen leaves them out.
const DEFAULTS: Partial<Record<keyof Commands, (args: unknown[]) => unknown[]>> = {
  installCli: ([scope]) => [scope ?? "userLocal"],
  roomTaskCreate: (a) => [a[0], a[1], a[2], a[3], a[4] ?? []],
  roomTaskEdit: (a) => [a[0], a[1], a[2], a[3], a[4], a[5] ?? null],
};

function wrap(name: keyof Commands): (...args: unknown[]) => Promise<unknown> {
  const binding = commands[name] as (...args: unknown[]) => Promise<unknown>;
  const part = errorParts[name];
  const fill = DEFAULTS[name];
  return async (...given: unknown[]) => {
    const args = fill ? fill(given) : given;
    if (part === "none") return binding(...args);
    let result: Outcome<unknown, unknown>;
    try {
      result = (await binding(...args)) as Outcome<unknown, unknown>;
    } catch (e) {
      if (e instanceof Error && e.name === "IsolationRefusal") throw new FrameRefused(e.message);
      throw offline(e);
    }
    if (result.status === "ok") return result.data;
    if (part === "text") throw new Error(typeof result.error === "string" ? result.error : describe(result.error));
    if (typeof result.error === "string") throw new CommandRefused(result.error);
    throw new IpcFailure(toIpcError(result.error));
  };
}

export const api = Object.fromEntries(
  (Object.keys(commands) as (keyof Commands)[]).map((name) => [name, wrap(name)]),
) as Api;
