// Why the desktop would not open or reveal a file of the room's Files panel,
// in the user's words. The command answers with its own text, which its
// callers rely on word for word; the panel says what it means and what to do
// (the store only ever holds files shared in a room, so sharing the file again
// is what brings it back), and the log keeps the command's text.

import { IpcFailure, errorText } from "../../api";
import { logToDesktop } from "../../shellWindow";

const SHARE_AGAIN = " Drop the file in the composer to share it again.";
const OUTSIDE = "it lies outside the folder that keeps shared files.";

// The command's text, by how it begins, to what the user is told.
const WORDS: readonly [string, string][] = [
  ["artifact path must be absolute, got ", OUTSIDE],
  ["artifacts store not initialized (", "the folder that keeps shared files is missing from this computer."],
  ["artifact file not found (", "it is no longer stored on this computer."],
  ["refusing a path outside the artifacts store: ", OUTSIDE],
  ["artifact path is not a regular file: ", "a folder or a device is stored under its name, not a file."],
];

// What follows "Could not open NAME: " when `command` failed; any other
// failure is worded as every command's is.
export function storedFileFailure(command: "open_artifact" | "reveal_artifact", e: unknown): string {
  if (e instanceof IpcFailure && e.err.kind === "Invalid") {
    const text = e.err.message;
    const words = WORDS.find(([start]) => text.startsWith(start))?.[1];
    if (words) {
      // Quoted: the page's path goes into the text as sent, line breaks and all.
      logToDesktop("warn", `${command} refused the file: ${JSON.stringify(text)}`);
      return words + SHARE_AGAIN;
    }
  }
  return errorText(e, "File not found.");
}
