// The last results by their key, the oldest dropped past `limit`: a message of
// a long conversation mounts again each time it scrolls back into view, and
// drawing its diagram, formula or coloured code again would cost as much as
// the first time.
export class Remembered<V> {
  private readonly items = new Map<string, V>();
  constructor(private readonly limit: number) {}
  get(key: string): V | undefined {
    const value = this.items.get(key);
    if (value !== undefined) {
      this.items.delete(key);
      this.items.set(key, value);
    }
    return value;
  }
  set(key: string, value: V): void {
    this.items.delete(key);
    this.items.set(key, value);
    if (this.items.size > this.limit) this.items.delete(this.items.keys().next().value!);
  }
}
