import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { DesktopUpdateEligibility, UpdateStatus } from "../../bindings";
import { FAILURE_TEXTS } from "../../api";
import { setShellInterface } from "../../bridge";
import { installFakeShell, tick } from "../../test/fakeShell";
import { daemonCache } from "../shared/stores/daemonCache";
import { forgetToldBefore } from "../shared/window/toldBefore";
import { daemonUpdate, readDaemonUpdate, statusLine } from "./daemonUpdate";
import { ReleaseNotesDialog, UpdateNotice, UpdatesPanel } from "./Updates";

afterEach(() => {
  cleanup();
  setShellInterface(null);
});

const status = (state: UpdateStatus["state"], latest: string | null = null): UpdateStatus => ({
  current: "1.4.0",
  latest,
  state,
  channel: "shell",
  upgrade_hint: state === "update_available" ? "curl -fsSL https://get.zel.example | sh" : null,
  checked_at: 0,
});
const notBundled: DesktopUpdateEligibility = {
  canInstall: false,
  desktopIsAppBundle: false,
  desktopUpdaterSupported: false,
  endpointConfigured: false,
  updaterEnabled: true,
  passiveCheckEnabled: true,
  packageKind: null,
  surface: "full",
  ring: "stable",
  code: null,
  reason: null,
};

describe("release information from the daemon", () => {
  it.each([
    [status("update_available", "1.5.0"), { text: "A newer release is available (v1.5.0)", available: true }],
    [status("update_available"), { text: "A newer release is available", available: true }],
    [status("up_to_date"), { text: "v1.4.0 ✓ up to date", available: false }],
    [status("dev_ahead"), { text: "v1.4.0 (dev build)", available: false }],
    [status("unknown"), { text: "v1.4.0", available: false }],
  ])("%j", (s, line) => expect(statusLine(s)).toEqual(line));

  it("gives the main window's notice and the settings' upgrade hint; a failed check keeps the status and shows why", async () => {
    const shell = installFakeShell();
    shell.answer("desktop_update_eligibility", notBundled);
    shell.answer("update_status", status("update_available", "1.5.0"));
    shell.reject("update_check", "Command update_check not found");
    await act(async () => {
      render(<UpdateNotice />);
    });
    await act(tick);
    // The notice waits for the daemon to be online; the settings read when opened.
    expect(shell.count("update_status")).toBe(0);
    await act(async () =>
      daemonCache.set({ connStatus: { state: "Online", version: "1.4.0", wire: 6, codex_disposition_tools: true } }),
    );
    await act(tick);
    expect(shell.count("update_status")).toBe(1);
    await act(async () => {
      render(<UpdatesPanel />);
    });
    await act(tick);
    // The notice comes into the status region a moment after the region itself.
    expect(await screen.findByText("New version available")).toBeTruthy();
    expect(screen.getByText("A newer zel release is available.")).toBeTruthy();
    expect(screen.getByText("A newer release is available (v1.5.0)")).toBeTruthy();
    expect(screen.getByText("Update available")).toBeTruthy();
    expect(screen.getByText("To update, run")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Copy command" })).toBeTruthy();
    expect(shell.count("desktop_update_check")).toBe(0);
    await act(async () => {
      fireEvent.click(screen.getByTitle("Force a fresh check for a newer zel release"));
    });
    await act(tick);
    expect(screen.getByRole("alert").textContent).toBe(FAILURE_TEXTS.refused);
    expect(screen.getByText("A newer release is available (v1.5.0)")).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    });
    expect(screen.queryByText("A newer zel release is available.")).toBeNull();
  });

  // The shell's reload of the window after its page process died, or an ordinary start.
  const page = (reloadedAfterCrash: boolean) => {
    window.__ZEL__ = {
      windowLabel: "main",
      reloadedAfterCrash,
      invoke: () => Promise.reject(new Error("the stand-in shell answers")),
      listen: () => Promise.resolve(() => {}),
      emit: () => Promise.resolve(),
    };
    forgetToldBefore();
  };
  const notice = async () => {
    const shell = installFakeShell();
    shell.answer("desktop_update_eligibility", notBundled);
    shell.answer("update_status", status("update_available", "1.5.0"));
    await act(async () =>
      daemonCache.set({ connStatus: { state: "Online", version: "1.4.0", wire: 6, codex_disposition_tools: true } }),
    );
    await act(async () => {
      render(<UpdateNotice />);
    });
    await screen.findByText("New version available");
    return screen.getByText("New version available").closest("p")!;
  };

  it("tells the newer release once as it shows, its words one paragraph of a region its buttons are outside", async () => {
    localStorage.clear();
    page(false);
    const words = await notice();
    expect(words.textContent).toBe("New version available A newer zel release is available.");
    expect(words.parentElement?.getAttribute("role")).toBe("status");
    for (const name of ["Release notes", "Dismiss"])
      expect(words.parentElement?.contains(screen.getByRole("button", { name }))).toBe(false);

    // The page loaded again after a crash of the page that told it shows it, and tells it not again.
    cleanup();
    page(true);
    expect((await notice()).closest("[role=status]")).toBeNull();
    delete window.__ZEL__;
  });

  it("says a daemon without release information is what was not found", async () => {
    const shell = installFakeShell();
    shell.reject("update_status", { kind: "NotFound" });
    await readDaemonUpdate();
    expect(daemonUpdate.get().error).toBe("Release information not found: the daemon may be another version of zeld.");
  });

  it("shows the releases page's links, which open nothing in this build", async () => {
    const shell = installFakeShell();
    shell.answer("app_version", "1.4.0");
    await act(async () => {
      render(<ReleaseNotesDialog onClose={() => {}} />);
    });
    expect(screen.getByText("You're on v1.4.0")).toBeTruthy();
    const all = screen.getByRole("button", { name: "View all releases" }) as HTMLButtonElement;
    expect(all.disabled).toBe(true);
    fireEvent.click(all);
    expect(shell.count("open_in_orvo")).toBe(0);
  });
});
