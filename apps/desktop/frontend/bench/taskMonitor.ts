// WebKitGTK has no long-task entries, so a chain of zero-delay timers stands
// in for them: each timer runs as soon as the main thread is free, so the gap
// between two runs is how long the thread was busy in between (script, style,
// layout and painting alike), plus the engine's few milliseconds of clamping.

export interface TaskMonitor {
  // Busy stretches seen since the last call, in milliseconds; the monitor keeps running.
  take(): number[];
  stop(): number[];
}

const NOTED = 16;

export function taskMonitor(): TaskMonitor {
  let stretches: number[] = [];
  let last = performance.now();
  let running = true;
  const tick = () => {
    const now = performance.now();
    if (now - last > NOTED) stretches.push(now - last);
    last = now;
    if (running) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  const take = () => {
    // The stretch running now counts too.
    const now = performance.now();
    const out = now - last > NOTED ? [...stretches, now - last] : stretches;
    stretches = [];
    last = now;
    return out;
  };
  return { take, stop: () => ((running = false), take()) };
}

export const worst = (v: number[]) => (v.length ? Math.max(...v) : 0);
export const over = (v: number[], ms = 50) => v.filter((x) => x > ms).length;
