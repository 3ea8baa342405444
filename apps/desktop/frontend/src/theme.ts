// The theme preference (light, dark or auto) and the theme applied to the page.

import { commands } from "./bindings";
import { createStore } from "./store";

export type ThemePreference = "light" | "dark" | "auto";
const STORAGE_KEY = "zel-theme";

function readPreference(): ThemePreference {
  try {
    const v = localStorage.getItem(STORAGE_KEY);
    return v === "light" || v === "dark" || v === "auto" ? v : "auto";
  } catch {
    return "auto";
  }
}

function systemDark(): boolean {
  return typeof matchMedia === "function" && matchMedia("(prefers-color-scheme: dark)").matches;
}

export function resolveTheme(preference: ThemePreference, dark = systemDark()): "light" | "dark" {
  return preference === "auto" ? (dark ? "dark" : "light") : preference;
}

export const themeStore = createStore({ preference: "auto" as ThemePreference, applied: "light" as "light" | "dark" });

function apply(preference: ThemePreference): void {
  const applied = resolveTheme(preference);
  const root = document.documentElement;
  root.classList.toggle("dark", applied === "dark");
  root.style.colorScheme = applied;
  themeStore.set({ preference, applied });
  // The native window paints this colour where the page has not drawn yet.
  commands.setWindowBackground(applied === "dark").catch(() => {});
}

export function setThemePreference(preference: ThemePreference): void {
  try {
    localStorage.setItem(STORAGE_KEY, preference);
  } catch {
    // Storage full or denied: the theme still applies for this session.
  }
  apply(preference);
}

export function startTheme(): void {
  apply(readPreference());
  if (typeof matchMedia !== "function") return;
  matchMedia("(prefers-color-scheme: dark)").addEventListener?.("change", () => {
    if (themeStore.get().preference === "auto") apply("auto");
  });
}
