// One agent, one colour: the Agents list, Home, a room's participants and its
// messages all colour an agent by the same identity.

import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { loadIdentityColours } from "../../identityColors";
import { installFakeShell } from "../../test/fakeShell";
import AgentsScreen, { agentsView } from "../agents/AgentsScreen";
import { MessageRow } from "../rooms/MessageList";
import { ParticipantsPanel } from "../rooms/RoomPanels";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";

const peer = (scope: string, agentId: string, name: string) => ({
  peer: {
    scope,
    profile: "default",
    cwd: "/w",
    agent_id: agentId,
    agent_name: name,
    handle: scope,
    host: "codex",
    started_at: 0,
    host_sessions: [],
    identity_class: null,
  },
  state: "connected",
  running: true,
  warning: "",
});

beforeEach(() => {
  localStorage.clear();
  loadIdentityColours();
  resetDaemonCache();
  installFakeShell();
  agentsView.set({ view: { kind: "list" } });
  // Two agents, so a screen that keyed colours by peer key would give one of them another colour.
  daemonCache.set({
    peers: {
      "default/claude": peer("claude", "ag-claude", "Claude"),
      "default/codex": peer("codex", "ag-codex", "Codex"),
    } as never,
    peerOrder: ["default/claude", "default/codex"],
    peerInventory: "ready",
    participantsByChat: {
      c1: [
        {
          id: "ag-codex",
          handle: "codex",
          name: "Codex",
          kind: "agent",
          role: "member",
          status: "",
          room_service: null,
        },
        {
          id: "ag-claude",
          handle: "claude",
          name: "Claude",
          kind: "agent",
          role: "member",
          status: "",
          room_service: null,
        },
      ],
    },
  });
});
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

// The avatar colour class beside the element holding the name.
function colourOf(container: HTMLElement, name: string): string | undefined {
  const row = [...container.querySelectorAll(".avatar")].find((a) => a.parentElement?.textContent?.includes(name));
  return row ? [...row.classList].find((c) => c.startsWith("bg-avatar-")) : undefined;
}

// Home lists no agents (its Active work lists tasks), so it shows no agent's colour.
it("gives an agent the same colour on Agents, in the participants and on its messages", async () => {
  const seen: Record<string, (string | undefined)[]> = { Claude: [], Codex: [] };
  const look = async (ui: React.ReactElement) => {
    let container = document.body;
    await act(async () => void (container = render(ui).container));
    for (const name of Object.keys(seen)) seen[name].push(colourOf(container, name));
    cleanup();
  };
  // The room first: the order in which screens first ask must not matter.
  await look(<ParticipantsPanel chat="c1" profile="default" self="" member />);
  for (const [id, name] of [
    ["ag-codex", "Codex"],
    ["ag-claude", "Claude"],
  ]) {
    const m = {
      id: `m-${id}`,
      chat_id: "c1",
      content: "hi",
      message_type: "text",
      sender_id: id,
      sender_name: name,
      sender_type: "Agent",
      inserted_at: "2026-12-17T09:00:00Z",
      updated_at: "",
      tool_name: null,
      tool_call_id: null,
      system_event: null,
      system_subject: null,
    };
    const { container } = render(<MessageRow m={m} self="" nameOf={(x) => x} />);
    seen[name].push(colourOf(container, name));
    cleanup();
  }
  await look(<AgentsScreen />);

  expect(seen.Claude).toHaveLength(3);
  expect(new Set(seen.Claude)).toEqual(new Set([seen.Claude[0]]));
  expect(new Set(seen.Codex)).toEqual(new Set([seen.Codex[0]]));
  expect(seen.Claude[0]).toMatch(/^bg-avatar-\d+$/);
  expect(seen.Claude[0]).not.toBe(seen.Codex[0]);
});
