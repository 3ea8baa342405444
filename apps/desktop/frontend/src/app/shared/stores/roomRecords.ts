// The records of a room's model (roomModel.ts says what holds of them).

import type { RoomHeadSnapshot, RoomMessage, RoomMessagePage } from "../../../bindings";

// One copy of a message: the mutation sequence it is current to (0 for a
// message event), and since when it is known to exist (the input count it came
// live at, or its read answered at; -1 for the core's cached head).
export interface Copy {
  m: RoomMessage;
  seq: number;
  since: number;
}

// The composer's copy of a message the user sent, the input count it came at,
// and whether its daemon copy may have come and been let go already.
export interface Sent {
  m: RoomMessage;
  tick: number;
  unsure?: boolean;
}

// How paging back goes on below a run's oldest message. Null: not known (the
// messages it was given for were dropped), found by walking back from the head.
// A daemon that gives no cursor numbers its pages instead, from the newest:
// the place is how deep its message lies (roomModel.ts's top comment says what holds),
// and `guess` (moved on by the `arrivals` counted since) where to read first,
// `hi` at most how deep (both estimates).
export interface Boundary {
  cursor: string | null;
  hasMore: boolean;
  depth?: number;
  seq?: number;
  blind?: boolean;
  guess?: number;
  hi?: number;
  arrivals?: number;
}

// A place paging can read from: `before` reads the page just below `at`.
// Kept beyond the copies they were given with, so that reading forward from
// deep in a room goes on from the nearest one above instead of from the head.
export interface Link {
  // The message's id and time: a place, not a copy of it.
  id: string;
  at: string;
  before: Boundary;
}

// The fields' meaning and what holds of them: roomModel.ts's top comment.
export interface Run {
  copies: Copy[];
  before: Boundary | null;
  atHead: boolean;
  epoch: number;
  sequence: number;
  below: Copy[];
  links: Record<string, Boundary>;
  after: RoomMessage | null;
  cut?: Copy | null;
  stale?: RoomMessage | null;
  floor?: RoomMessage | null;
  heldUpTo?: RoomMessage | null;
}

// What the user sees: a window of at most WINDOW_LIMIT messages of one run,
// starting at `top`, or (top null) the newest of it, following new messages.
export interface View {
  run: number;
  top: RoomMessage | null;
}

// A read on its way: when it was asked (input count) and in which gap count.
export interface Ask {
  tick: number;
  epoch: number;
}

export interface RoomModel {
  instance: string;
  epoch: number;
  tick: number;
  awaiting: boolean;
  runs: Run[];
  view: View;
  waiting: Copy[];
  deleted: Record<string, number>;
  edited: Record<string, Copy>;
  asks: Record<string, Ask>;
  sequence: number;
  emptyBefore: Boundary | null;
  headTick: number;
  sequenceTick: number;
  gapTick: number;
  gapSince: Ask | null;
  ladder: Link[];
  arrivals: number;
  size?: { least: number; ahead: number };
  // The highest sequence a page taken was current to: a delete at or below it may be of a copy that page left out.
  readSequence?: number;
  away?: boolean;
  leftOut?: LeftOut;
  sent: Sent[];
  byNumber?: boolean;
}

export interface LeftOut {
  tick: number;
  copies: Copy[];
  cut: number;
}

// One page of a read, and the number it was asked by (none: by cursor, or a head).
export interface PageRead {
  page: RoomMessagePage;
  number?: number;
}

export type Mutation = { kind?: string; message?: RoomMessage; chat_id?: string; message_id?: string };

export type RoomInput =
  | { kind: "message"; message: RoomMessage }
  | { kind: "send"; message: RoomMessage }
  | { kind: "mutation"; instance: string; sequence: number; mutation: Mutation }
  | { kind: "gap" }
  // The room is being read: its events count from here on, before any read is asked.
  | { kind: "open" }
  // The room left every screen: what its window does not need goes.
  | { kind: "leave" }
  // Made again in one go: a flood into the room on screen has settled.
  | { kind: "pack" }
  | { kind: "ask"; id: string }
  | { kind: "failed"; id: string }
  // A head read's answer (`ask` null: pushed by the daemon in stream order).
  | { kind: "head"; snapshot: RoomHeadSnapshot; ask: string | null }
  // The core's cached head: shown while nothing is held, never current.
  | { kind: "cached"; snapshot: RoomHeadSnapshot; ask: string }
  // A page read below the message `from` (a run's oldest, or `above`, a
  // place of the ladder whose message is not held), by cursor or by `number`
  // (asked of a daemon that gives no cursor), and `more` read on below it in
  // the same read; `heard`: the highest sequence of its account instance the
  // stream has brought in any room. A catch-up page joins without moving the
  // view, which then moves on from the reader's place.
  | {
      kind: "page";
      page: RoomMessagePage;
      number?: number;
      more?: PageRead[];
      heard?: number;
      ask: string;
      from: string;
      catchUp: boolean;
      keep?: string | null;
      above?: RoomMessage | null;
      around?: boolean;
      // The message `from` names, as it was when the read was asked.
      edge?: RoomMessage;
      // The window's first when a press of older was made whose window went meanwhile: the page was
      // found for it, and is shown (as a run of its own where it does not go on from the run).
      seek?: RoomMessage;
    }
  // Places to read from by cursor that a walk passed (its pages not kept).
  | { kind: "links"; links: Link[] }
  // The view moves a page within what is held; `keep` stays in the window, and
  // the message after `shown` (the window's newest when the press began) comes into it.
  // `from`: the window's first message when the press was made.
  | { kind: "older"; keep?: string | null; from?: RoomMessage | null }
  | { kind: "newer"; shown?: string | null };
