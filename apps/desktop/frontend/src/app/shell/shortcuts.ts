// The page's keyboard shortcuts: Ctrl+, opens Settings and, in the main
// window, b collapses or expands the sidebar; and the arrow keys in lists. (Quitting, closing a room
// window and zoom are the window shell's own keys; the page never sees them.)

import { onArrowKey } from "../shared/ui/arrowKeys";
import { layerOpen } from "../shared/ui/Dialog";
import { openSettings, toggleSidebar } from "../shared/stores/navigation";

const TEXT_INPUTS = new Set([
  "text",
  "search",
  "email",
  "url",
  "tel",
  "password",
  "number",
  "date",
  "time",
  "datetime-local",
  "month",
  "week",
]);

// Where a typed letter is text: fields, editable content and the composer.
export function typesText(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  if (target instanceof HTMLInputElement) return TEXT_INPUTS.has(target.type);
  return target.isContentEditable || ["textbox", "combobox", "searchbox"].includes(target.getAttribute("role") ?? "");
}

export function startShortcuts({ sidebar }: { sidebar: boolean }): () => void {
  const onKey = (e: KeyboardEvent) => {
    if (e.defaultPrevented || e.isComposing) return;
    if (e.key === "," && e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) {
      e.preventDefault();
      openSettings(true);
    } else if (
      sidebar &&
      e.key === "b" &&
      !e.ctrlKey &&
      !e.altKey &&
      !e.metaKey &&
      !e.shiftKey &&
      !e.repeat &&
      !typesText(e.target) &&
      !layerOpen()
    ) {
      e.preventDefault();
      toggleSidebar();
    }
  };
  addEventListener("keydown", onKey);
  addEventListener("keydown", onArrowKey);
  return () => {
    removeEventListener("keydown", onKey);
    removeEventListener("keydown", onArrowKey);
  };
}
