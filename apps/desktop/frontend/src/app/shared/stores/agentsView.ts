// Which page the Agents section shows: the list, the create form, an agent's
// setup or its detail page. Other screens open an agent through it.

import { managedSettings } from "../../../policy";
import { createStore } from "../../../store";
import { setSection } from "./navigation";

export type AgentsView =
  { kind: "list" } | { kind: "create" } | { kind: "setup"; key: string } | { kind: "detail"; key: string };
export const agentsView = createStore({ view: { kind: "list" } as AgentsView });

// Opens the agent of this peer key on its own page in Agents.
export function openAgent(peerKey: string): void {
  agentsView.set({ view: { kind: "detail", key: peerKey } });
  setSection("agents", managedSettings.get().status);
}
