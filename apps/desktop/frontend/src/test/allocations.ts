// What `run` allocates, by the engine's sampling heap profiler: a sample every
// `interval` bytes (a few percent off over MiBs), objects collected since counted.

// Node's inspector, which the page's own types leave out.
interface Session {
  connect(): void;
  disconnect(): void;
  post(method: string, params?: object): Promise<unknown>;
}
const { Session } = (await import("node:inspector/promises" as string)) as { Session: new () => Session };

export type AllocationNode = {
  callFrame: { functionName: string; url: string; lineNumber: number; columnNumber?: number };
  selfSize: number;
  children: AllocationNode[];
};

export async function sampledAllocations(run: () => unknown, interval = 1024): Promise<AllocationNode> {
  const session = new Session();
  session.connect();
  try {
    await session.post("HeapProfiler.enable");
    await session.post("HeapProfiler.startSampling", {
      samplingInterval: interval,
      includeObjectsCollectedByMajorGC: true,
      includeObjectsCollectedByMinorGC: true,
    });
    await run();
    const { profile } = (await session.post("HeapProfiler.stopSampling")) as { profile: { head: AllocationNode } };
    return profile.head;
  } finally {
    session.disconnect();
  }
}

// The bytes sampled under a node of the profile.
export const bytesUnder = (n: AllocationNode): number => n.children.reduce((sum, c) => sum + bytesUnder(c), n.selfSize);
