// Whether the window tells a message that mentions the user apart: the main
// window's Inbox announcements say it ("Mention: …"), so the rooms' arrivals
// leave it out rather than say it twice.

import { createContext, type ReactNode } from "react";

export const MentionsApartContext = createContext(false);

export function MentionsToldApart({ children }: { children: ReactNode }) {
  return <MentionsApartContext.Provider value>{children}</MentionsApartContext.Provider>;
}
