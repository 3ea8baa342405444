// The time this test process has spent computing, in milliseconds. A bound on
// the cost of our own work reads this rather than the wall clock, which on a
// loaded machine also counts the time other processes held the cores.

// Node's, which the page's own types leave out.
const node = globalThis as unknown as { process: { cpuUsage(): { user: number; system: number } } };

export function cpuMs(): number {
  const { user, system } = node.process.cpuUsage();
  return (user + system) / 1000;
}
