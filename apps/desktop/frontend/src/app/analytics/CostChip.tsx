// A room's agent session cost (all time), from the shared usage cache; it
// opens the dashboard's Usage & Cost over the room.

import { useState } from "react";
import { api } from "../../api";
import { DashboardDialog } from "./DashboardDialog";
import { formatMoney } from "../shared/format/format";
import { sessionsKey, useUsageQuery } from "../shared/usage/usageCache";
import { roomCost } from "../shared/usage/usageModel";
import type { UsageSessionsReport } from "../../bindings";

export function RoomCostChip({ chat }: { chat: string }) {
  const { data } = useUsageQuery<UsageSessionsReport>(sessionsKey(""), () => api.usageSessions({}));
  const [open, setOpen] = useState(false);
  const cost = roomCost(data?.sessions, chat);
  if (cost === null) return null;
  const text = formatMoney(cost);
  return (
    <>
      <button
        className="pill cost-chip"
        title={`Agent session cost in this room (all time): ${text}`}
        aria-haspopup="dialog"
        onClick={() => setOpen(true)}
      >
        {text}
      </button>
      {open && <DashboardDialog initialTab="usage" onClose={() => setOpen(false)} />}
    </>
  );
}
