// Which section the main window shows, and the sidebar's state.

import { productAreaOpened, track } from "../../../analyticsEvents";
import type { ProductArea } from "../../../bindings";
import { startTrace } from "../trace/loadTrace";
import { resolveScreen, type Screen } from "../../../policy";
import { createStore } from "../../../store";

const COLLAPSED_KEY = "zel.nav.collapsed";

function readCollapsed(): boolean {
  try {
    return localStorage.getItem(COLLAPSED_KEY) === "1";
  } catch {
    return false;
  }
}

export const navigation = createStore({
  section: "overview" as Screen,
  collapsed: readCollapsed(),
  settingsOpen: false,
  settingsPage: "",
  // The log Settings' Logs page opens on, when the caller names one.
  settingsLog: "" as "" | "daemon" | "desktop",
});

export const SECTION_LABELS: Record<Screen, string> = {
  overview: "Home",
  agents: "Agents",
  chat: "Rooms",
  dashboard: "Analytics",
  nearby: "Sonar",
  contacts: "Contacts",
  sessions: "Sessions",
  inbox: "Inbox",
  documentation: "Documentation",
};

// Sidebar groups in display order.
export const SECTION_GROUPS: { title: string | null; sections: Screen[] }[] = [
  { title: null, sections: ["overview", "agents", "chat", "dashboard"] },
  { title: "Network", sections: ["nearby", "contacts"] },
  { title: "Advanced", sections: ["sessions"] },
  { title: null, sections: ["inbox", "documentation"] },
];

const AREAS: Partial<Record<Screen, ProductArea>> = {
  overview: "overview",
  inbox: "inbox",
  chat: "rooms",
  dashboard: "analytics",
  sessions: "sessions",
  agents: "agents",
  nearby: "sonar",
  contacts: "contacts",
};

function reportArea(area: ProductArea): void {
  track(productAreaOpened(area));
}

export function setSection(requested: Screen, policy: unknown): Screen {
  const section = resolveScreen(policy, requested);
  const from = navigation.get().section;
  if (from !== section) {
    startTrace({ kind: "section", from, to: section });
    navigation.set({ section });
    const area = AREAS[section];
    if (area) reportArea(area);
  }
  return section;
}

export function toggleSidebar(): void {
  const collapsed = !navigation.get().collapsed;
  navigation.set({ collapsed });
  try {
    localStorage.setItem(COLLAPSED_KEY, collapsed ? "1" : "0");
  } catch {
    // The choice holds for this session.
  }
}

// Settings opens on Account unless the caller names a page (and, for Logs, the log).
export function openSettings(open: boolean, page = "", log: "" | "daemon" | "desktop" = ""): void {
  const wasOpen = navigation.get().settingsOpen;
  navigation.set({ settingsOpen: open, settingsPage: open ? page : "", settingsLog: open ? log : "" });
  // Only an opening counts: a page change inside the open view sends nothing.
  if (open && !wasOpen) {
    startTrace({ kind: "area", name: "settings" });
    reportArea("settings");
  }
}
