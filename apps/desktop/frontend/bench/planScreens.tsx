// A room's plan (its text and its diagram), Contacts and Sonar in the screens
// harness, with the stand-in daemon's world as the core's answers, and the
// measurement of laying out and drawing a large architecture diagram.

import type { ContactsOverview, DiscoverySnapshot, RoomPlan } from "../src/bindings";
import ContactsScreen from "../src/app/contacts/ContactsScreen";
import SonarScreen from "../src/app/contacts/SonarScreen";
import { parseArchDoc, type ArchDoc } from "../src/app/rooms/plans/archDoc";
import { drawArch } from "../src/app/rooms/plans/archGraph";
import { mergeOverlay } from "../src/app/rooms/plans/overlay";
import { planRail, rememberView } from "../src/app/rooms/plans/planState";
import RoomsScreen from "../src/app/rooms/RoomsScreen";
import { roomsView } from "../src/app/shared/stores/roomsState";
import { themeStore } from "../src/theme";
import { taskMonitor, worst } from "./taskMonitor";
import world from "../../../../tests/support/zeld-stub/world.json";

const PLAN = { ...world.rooms.find((r) => "plan" in r)!.plan, chat_id: "r1" } as unknown as RoomPlan;
const CONTACTS = world.contacts.overviews.default as unknown as ContactsOverview;
const DISCOVERED = world.replies["/v1/listDiscovered"].snapshot as unknown as DiscoverySnapshot;

export const PLAN_ANSWERS: Record<string, () => unknown> = {
  room_plan: () => PLAN,
  contacts_overview: () => CONTACTS,
  list_discovered: () => DISCOVERED,
};

export const PLAN_SCREENS: Record<string, () => React.ReactNode> = {
  plan: () => <RoomsScreen />,
  "plan-diagram": () => <RoomsScreen />,
  contacts: () => (
    <div className="content" style={{ flex: 1 }}>
      <ContactsScreen />
    </div>
  ),
  sonar: () => (
    <div className="content" style={{ flex: 1 }}>
      <SonarScreen />
    </div>
  ),
};

// A screen is ready for its screenshot once its data is drawn.
const has = (selector: string) => () => !!document.querySelector(selector);
export const PLAN_READY: Record<string, () => boolean> = {
  plan: has(".plan-rail .plan-pane .formula .katex"),
  "plan-diagram": has(".plan-rail .arch-graph canvas"),
  contacts: has(".contacts-screen .contact-row"),
  sonar: has(".sonar-screen .sonar-card"),
};

// The plan screens show room r1 with its rail open on the text or the diagram.
export function preparePlanScreen(name: string, dark: boolean): void {
  themeStore.set({ applied: dark ? "dark" : "light" });
  const plan = name.startsWith("plan");
  planRail.set({ open: plan });
  roomsView.set({ listHidden: plan, participantsOpen: !plan });
  if (!plan) return;
  rememberView(PLAN.source?.attachment_id ?? "", name === "plan-diagram" ? "diagram" : "plan");
}

const frame = () => new Promise<number>((r) => requestAnimationFrame(r));

// Laying out and drawing an architecture diagram of `layers` layers of `perLayer`
// items each (layers count as nodes), with one flow from every item.
export async function archBench(layers: number, perLayer: number) {
  const doc = (
    parseArchDoc(
      JSON.stringify({
        kind: "layered",
        layers: Array.from({ length: layers }, (_, l) => ({
          id: `L${l}`,
          title: `Layer ${l}`,
          items: Array.from({ length: perLayer }, (_, i) => ({ id: `L${l}-${i}`, label: `Component ${l}.${i}` })),
        })),
        flows: Array.from({ length: layers * perLayer }, (_, k) => ({
          from: `L${Math.floor(k / perLayer)}-${k % perLayer}`,
          to: `L${(Math.floor(k / perLayer) + 1) % layers}-${(k * 7) % perLayer}`,
        })),
      }),
    ) as { doc: ArchDoc }
  ).doc;
  const merged = mergeOverlay(doc, { states: { "L0-0": { status: "active", note: "", at: 0 } }, focus: "L0-0" });
  const host = document.createElement("div");
  host.style.cssText = "position:fixed;left:0;top:0;width:900px;height:700px;z-index:60;background:#fff";
  document.body.appendChild(host);
  // The first drawing also loads the graph library; the figure is the second.
  (await drawArch(host, doc, merged, () => {})).cy.destroy();
  await frame();
  const monitor = taskMonitor();
  const t0 = performance.now();
  const { cy, layoutMs } = await drawArch(host, doc, merged, () => {});
  await frame();
  const drawnMs = performance.now() - t0;
  // The graph library draws in its own frame callbacks: they settle first.
  await frame();
  await frame();
  const result = {
    nodes: cy.nodes().length,
    flows: cy.edges().length,
    layoutMs,
    drawnMs,
    worstStretchMs: worst(monitor.stop()),
  };
  cy.destroy();
  host.remove();
  return result;
}
