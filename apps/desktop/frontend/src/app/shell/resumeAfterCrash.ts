// Where the user was, kept so that the page the shell loads again after its
// page process died opens there rather than on Home, whether the shell
// reloaded it at once or the user did from the window's error page. Written
// on every move; read only after such a reload (an ordinary start opens on Home).

import { resumesPlace } from "../../bridge";
import { managedSettings } from "../../policy";
import type { Screen } from "../../policy";
import { navigation, setSection } from "../shared/stores/navigation";
import { roomsView, type RoomTab } from "../shared/stores/roomsState";

export const PLACE_KEY = "zel.mainWindow.place.v1";

interface Place {
  section: Screen;
  room: string | null;
  beside: string | null;
  tab: RoomTab;
}

function read(): Place | null {
  try {
    const v = JSON.parse(localStorage.getItem(PLACE_KEY) ?? "null");
    if (!v || typeof v.section !== "string") return null;
    const id = (x: unknown) => (typeof x === "string" && x ? x : null);
    return { section: v.section, room: id(v.room), beside: id(v.beside), tab: v.tab === "work" ? "work" : "chat" };
  } catch {
    return null;
  }
}

// Puts the window back where it was, when the shell reloaded it after a crash.
export function resumeAfterCrash(): void {
  if (!resumesPlace()) return;
  const place = read();
  if (!place) return;
  if (place.room) roomsView.set({ selected: place.room, beside: place.beside, tab: place.tab });
  setSection(place.section, managedSettings.get().status);
}

// Keeps the place current; returns the stop.
export function rememberPlace(): () => void {
  const write = () => {
    const { section } = navigation.get();
    const { selected, beside, tab } = roomsView.get();
    try {
      localStorage.setItem(PLACE_KEY, JSON.stringify({ section, room: selected, beside, tab }));
    } catch {
      // storage denied: a crash reload then opens on Home
    }
  };
  write();
  const stops = [navigation.subscribe(write), roomsView.subscribe(write)];
  return () => stops.forEach((stop) => stop());
}
