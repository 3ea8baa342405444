// Which view the Agents section shows, so that any screen can open an agent's
// page or the create form and not only switch to the section.

import { managedSettings } from "../../../policy";
import { createStore } from "../../../store";
import { setSection } from "./navigation";

export type AgentsView =
  { kind: "list" } | { kind: "create" } | { kind: "setup"; key: string } | { kind: "detail"; key: string };
export const agentsView = createStore({ view: { kind: "list" } as AgentsView });

// The detail page of the agent with this peer key, from any screen.
export function openAgent(key: string): void {
  agentsView.set({ view: { kind: "detail", key } });
  setSection("agents", managedSettings.get().status);
}

// The create form ("Create an agent" outside the Agents section).
export function openCreateAgent(): void {
  agentsView.set({ view: { kind: "create" } });
  setSection("agents", managedSettings.get().status);
}
