// What the page asks of the shell itself: windows, dialogs, the home folder and
// the desktop log. Failures of window chores are ignored.

import { invoke } from "./bridge";

export function roomWindowLabel(chatId: string): string {
  return `room-${[...chatId].map((c) => (/[A-Za-z0-9-]/.test(c) ? c : `_${c.charCodeAt(0).toString(16).padStart(4, "0")}`)).join("")}`;
}

export async function openRoomWindow(
  chatId: string,
  title: string,
  position?: { x: number; y: number },
): Promise<void> {
  const label = roomWindowLabel(chatId);
  try {
    const open = (await invoke("plugin:window|get_all_windows")) as string[];
    if (Array.isArray(open) && open.includes(label)) {
      await invoke("plugin:window|set_focus", { label });
      return;
    }
    await invoke("plugin:webview|create_webview_window", {
      options: {
        label,
        url: `index.html#room=${encodeURIComponent(chatId)}`,
        title: title || "Room",
        width: 760,
        height: 820,
        minWidth: 480,
        minHeight: 400,
        titleBarStyle: "overlay",
        hiddenTitle: true,
        ...(position ? { x: Math.round(position.x), y: Math.round(position.y) } : {}),
      },
    });
  } catch {
    // A window that cannot open leaves the main window as it was.
  }
}

export function setWindowTitle(title: string): void {
  invoke("plugin:window|set_title", { value: title }).catch(() => {});
}

// The title strips move the window: WebKitGTK has no drag regions of its own.
export function startWindowDrag(e: {
  button: number;
  target: EventTarget | null;
  currentTarget: EventTarget | null;
}): void {
  if (e.button !== 0 || e.target !== e.currentTarget) return;
  invoke("plugin:window|start_dragging").catch(() => {});
}

export function logToDesktop(level: "info" | "warn" | "error", message: string): void {
  invoke("plugin:log|log", { level: { info: 3, warn: 4, error: 5 }[level], message }).catch(() => {});
}

export async function userHomeDirectory(): Promise<string> {
  return (await invoke("plugin:path|resolve_directory", { directory: "home" })) as string;
}

// A native dialog takes the keyboard focus. When it closes the window's web
// view takes it back, and a screen reader hears only that bare view: the
// element that opened the dialog is focused anew, so that it is said again.
// Not when the user has meanwhile put the focus elsewhere.
async function pickWithFocusReturned(command: string, args: Record<string, unknown>): Promise<unknown> {
  const opener = document.activeElement;
  try {
    return await invoke(command, args);
  } finally {
    if (opener instanceof HTMLElement) {
      const refocus = () => {
        const now = document.activeElement;
        if (!opener.isConnected || (now !== opener && now !== document.body && now !== null)) return;
        opener.blur();
        opener.focus();
      };
      if (document.hasFocus()) refocus();
      else window.addEventListener("focus", refocus, { once: true });
    }
  }
}

export async function selectDirectory(start?: string): Promise<string | null> {
  const picked = await pickWithFocusReturned("plugin:dialog|open", {
    options: { directory: true, multiple: false, defaultPath: start },
  });
  return typeof picked === "string" ? picked : null;
}

export async function selectAnalyticsExportFile(): Promise<string | null> {
  const picked = await pickWithFocusReturned("plugin:dialog|save", {
    options: { defaultPath: "zel-product-analytics.jsonl", filters: [{ name: "JSON Lines", extensions: ["jsonl"] }] },
  });
  return typeof picked === "string" ? picked : null;
}

// The files picked to attach: none when cancelled.
export async function selectAttachmentFiles(): Promise<string[]> {
  const picked = await pickWithFocusReturned("plugin:dialog|open", { options: { multiple: true } });
  return (Array.isArray(picked) ? picked : typeof picked === "string" ? [picked] : []).map(String);
}

export async function selectBriefingFile(): Promise<string | null> {
  const picked = await pickWithFocusReturned("plugin:dialog|open", {
    options: { multiple: false, filters: [{ name: "Markdown", extensions: ["md", "markdown", "txt"] }] },
  });
  return typeof picked === "string" ? picked : null;
}
