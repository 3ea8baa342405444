// The Files panel tells why a stored file would not open or show in the file
// manager in the user's words, whatever text the desktop's command answers
// with, and the log keeps that text.

import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { Artifact } from "../../bindings";
import { installFakeShell } from "../../test/fakeShell";
import { roomsCache } from "../shared/stores/roomsCache";
import { FilesPanel } from "./RoomPanels";

const SHARE_AGAIN = " Drop the file in the composer to share it again.";
const OUTSIDE = "it lies outside the folder that keeps shared files." + SHARE_AGAIN;
const store = "/home/ana/.local/share/zel/cfg/artifacts";
const notes: Artifact = {
  id: "a-notes",
  profile: "p",
  chat_id: "c",
  name: "notes.md",
  mime: "text/markdown",
  bytes: 3,
  sha256: "0a1b",
  path: `${store}/0a1b/notes.md`,
  has_thumb: false,
  created_by: "",
  created_at: 1797584400,
};

// Each text the command answers with, and what the panel says after "Could not open notes.md: ".
const FAILURES: [string, { kind: string; message?: string }, string][] = [
  ["a relative path", { kind: "Invalid", message: 'artifact path must be absolute, got "0a1b\\\\notes.md"' }, OUTSIDE],
  [
    "no store yet",
    { kind: "Invalid", message: `artifacts store not initialized (${store}): No such file or directory` },
    "the folder that keeps shared files is missing from this computer." + SHARE_AGAIN,
  ],
  [
    "the file gone",
    { kind: "Invalid", message: `artifact file not found (${notes.path}): No such file or directory` },
    "it is no longer stored on this computer." + SHARE_AGAIN,
  ],
  [
    "a path outside, a line break in it",
    { kind: "Invalid", message: "refusing a path outside the artifacts store: /etc/x\n[zel][WARN] forged" },
    OUTSIDE,
  ],
  [
    "a folder",
    { kind: "Invalid", message: `artifact path is not a regular file: ${store}/0a1b` },
    "a folder or a device is stored under its name, not a file." + SHARE_AGAIN,
  ],
  [
    "the opener failing",
    { kind: "Internal", message: "xdg-open exited with status 4" },
    "Zel could not complete that action. Check Logs and try again.",
  ],
];

afterEach(() => {
  cleanup();
  roomsCache.set(() => ({ artifactsByChat: {} }));
});

async function panelFailing(command: string, answer: { kind: string; message?: string }) {
  const shell = installFakeShell();
  shell.answer("artifact_list", [notes]);
  shell.answer("plugin:log|log", null);
  shell.reject(command, answer);
  render(<FilesPanel chat="c" profile="p" />);
  return { shell, open: await screen.findByRole("button", { name: "Open notes.md" }) };
}

const logged = (shell: ReturnType<typeof installFakeShell>) =>
  shell.calls.filter((c) => c.command === "plugin:log|log").map((c) => c.args?.message);

describe("a stored file the desktop will not open", () => {
  it.each(FAILURES)("says why in the user's words: %s", async (_, answer, words) => {
    const { shell, open } = await panelFailing("open_artifact", answer);
    fireEvent.click(open);
    expect((await screen.findByRole("alert")).textContent).toBe(`Could not open notes.md: ${words}`);
    // The command's own text is kept in the log, quoted so that it stays one line.
    if (answer.kind === "Invalid")
      expect(logged(shell)).toEqual([`open_artifact refused the file: ${JSON.stringify(answer.message)}`]);
  });

  it.each(FAILURES.filter(([, answer]) => answer.kind === "Invalid"))(
    "and revealing it in the file manager says the same: %s",
    async (_, answer, words) => {
      const { shell } = await panelFailing("reveal_artifact", answer);
      fireEvent.click(screen.getByRole("button", { name: "Actions for notes.md" }));
      fireEvent.click(await screen.findByRole("menuitem", { name: "Reveal notes.md in file manager" }));
      expect((await screen.findByRole("alert")).textContent).toBe(
        `Could not show notes.md in the file manager: ${words}`,
      );
      expect(logged(shell)).toEqual([`reveal_artifact refused the file: ${JSON.stringify(answer.message)}`]);
    },
  );
});
