// A run of a room's messages in conversation order (by `inserted_at`, then
// `id`), indexed by id. A live room adds one message at a time at the newer
// end; the index keeps that check constant whatever the run holds.

import type { RoomMessage } from "../../../bindings";

export function byTime(a: RoomMessage, b: RoomMessage): number {
  return a.inserted_at < b.inserted_at
    ? -1
    : a.inserted_at > b.inserted_at
      ? 1
      : a.id < b.id
        ? -1
        : a.id > b.id
          ? 1
          : 0;
}

export class MessageRun {
  private list: RoomMessage[] = [];
  private ids = new Set<string>();

  get length(): number {
    return this.list.length;
  }
  get oldest(): RoomMessage | undefined {
    return this.list[0];
  }
  get newest(): RoomMessage | undefined {
    return this.list[this.list.length - 1];
  }
  has(id: string): boolean {
    return this.ids.has(id);
  }
  get(id: string): RoomMessage | undefined {
    return this.ids.has(id) ? this.list.find((m) => m.id === id) : undefined;
  }
  at(i: number): RoomMessage | undefined {
    return this.list[i];
  }

  // Adds messages in any order; one the run holds is replaced.
  add(messages: readonly RoomMessage[]): void {
    let sorted = true;
    for (const m of messages) {
      const last = this.list[this.list.length - 1];
      if (!this.ids.has(m.id) && (!last || byTime(last, m) < 0)) {
        this.list.push(m);
        this.ids.add(m.id);
        continue;
      }
      if (this.ids.has(m.id)) this.list = this.list.filter((x) => x.id !== m.id);
      this.list.push(m);
      this.ids.add(m.id);
      sorted = false;
    }
    if (!sorted) this.list.sort(byTime);
  }

  // Replaces the held message of the same id; false when the run lacks it.
  replace(message: RoomMessage): boolean {
    if (!this.ids.has(message.id)) return false;
    this.add([message]);
    return true;
  }

  // Removes every message the test picks, in one pass.
  removeWhere(picked: (m: RoomMessage) => boolean): void {
    const out: RoomMessage[] = [];
    for (const m of this.list)
      if (picked(m)) this.ids.delete(m.id);
      else out.push(m);
    this.list = out;
  }

  remove(id: string): boolean {
    if (!this.ids.delete(id)) return false;
    this.list = this.list.filter((m) => m.id !== id);
    return true;
  }

  // Removes and returns the oldest `n` (or the newest `n`), in order.
  takeOldest(n: number): RoomMessage[] {
    const out = this.list.splice(0, Math.max(0, n));
    for (const m of out) this.ids.delete(m.id);
    return out;
  }
  takeNewest(n: number): RoomMessage[] {
    const out = n > 0 ? this.list.splice(Math.max(0, this.list.length - n)) : [];
    for (const m of out) this.ids.delete(m.id);
    return out;
  }

  toArray(): RoomMessage[] {
    return [...this.list];
  }
}
