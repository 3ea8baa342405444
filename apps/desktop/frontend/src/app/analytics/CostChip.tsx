// A room's agent session cost (all time), from the shared usage cache.

import { api } from "../../api";
import { formatMoney } from "./format";
import { sessionsKey, useUsageQuery } from "./usageCache";
import { roomCost } from "./usageModel";
import type { UsageSessionsReport } from "../../bindings";

export function RoomCostChip({ chat }: { chat: string }) {
  const { data } = useUsageQuery<UsageSessionsReport>(sessionsKey(""), () => api.usageSessions({}));
  const cost = roomCost(data?.sessions, chat);
  if (cost === null) return null;
  const text = formatMoney(cost);
  return <span className="pill cost-chip" title={`Agent session cost in this room (all time): ${text}`}>{text}</span>;
}
