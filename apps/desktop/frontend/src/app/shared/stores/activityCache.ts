// What the local agents are doing: their activity lines, the permissions they
// ask for, their runtime gauges, and when their usage figures changed.

import { sliceStore } from "./cacheSlices";

export const activityCache = sliceStore("activity");
