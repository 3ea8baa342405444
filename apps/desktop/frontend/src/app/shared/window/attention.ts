// What the window tells the core about the messages the user can see, so that
// notifications are not raised for what is already on screen.

export interface VisibleView {
  profile: string;
  chatId: string;
  messageIds: string[];
  accountInstance: string;
}

export interface AttentionChat {
  chat_id: string;
  visible_message_ids: string[];
  applied_mutation_sequence: number;
}

export interface AttentionReport {
  profile: string;
  account_instance: string;
  focused: boolean;
  observed_at_micros: number;
  renderer_epoch: number;
  report_revision: number;
  rooms: AttentionChat[];
}

export function buildAttentionReport(
  views: VisibleView[],
  overlays: number,
  page: { visible: boolean; focused: boolean; timeOrigin: number; now: number },
  revision: number,
  sequenceOf: (accountInstance: string, chatId: string) => number,
): AttentionReport {
  // With no room on screen the report still goes out, empty: the core then stops
  // holding back the notifications of the room the user left.
  const first: Pick<VisibleView, "profile" | "accountInstance"> = views[0] ?? { profile: "", accountInstance: "" };
  const byChat = new Map<string, Set<string>>();
  for (const v of views) {
    if (v.accountInstance !== first.accountInstance) continue;
    const ids = byChat.get(v.chatId) ?? new Set<string>();
    v.messageIds.forEach((id) => ids.add(id));
    byChat.set(v.chatId, ids);
  }
  return {
    profile: first.profile,
    // A room cached without an account instance is held under the account's peer key: no instance to report.
    account_instance: first.accountInstance.startsWith("human/") ? "" : first.accountInstance,
    focused: overlays === 0 && page.visible && page.focused,
    observed_at_micros: Math.floor((page.timeOrigin + page.now) * 1000),
    renderer_epoch: Math.floor(page.timeOrigin),
    report_revision: revision,
    rooms: [...byChat].map(([chat_id, ids]) => ({
      chat_id,
      visible_message_ids: [...ids].sort(),
      applied_mutation_sequence: sequenceOf(first.accountInstance, chat_id),
    })),
  };
}

// The line that tells the user which pieces run different versions.
export function versionDrift(online: boolean, app: string, daemon: string, cli: string | null): string[] {
  if (!online || !daemon) return [];
  const lines: string[] = [];
  if (app && app !== daemon) lines.push(`app v${app} ≠ daemon v${daemon} — relaunch the app to replace the daemon`);
  if (cli && cli !== daemon) lines.push(`CLI v${cli} ≠ daemon v${daemon} — run \`zel daemon install\` to restart it`);
  return lines;
}
