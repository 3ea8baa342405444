import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RoomPlan } from "../../../bindings";
import { installFakeShell, tick, type FakeShell } from "../../../test/fakeShell";
import { applyEvent, daemonCache, resetDaemonCache } from "../../shared/stores/daemonCache";
import { roomsView } from "../../shared/stores/roomsState";
import { PlanRail, PlanRailButton } from "./PlanRail";
import { planRail, setRailOpen } from "./planState";

// The graph needs a canvas; here only the listed layers are checked.
vi.mock("./archGraph", () => ({ drawArch: async () => ({ cy: { destroy() {} }, layoutMs: 0 }) }));

const arch = JSON.stringify({
  kind: "layered",
  title: "Checkout",
  layers: [
    { id: "web", title: "Web", items: [{ id: "cart", label: "Cart" }] },
    { id: "svc", title: "Services", items: [{ id: "pay", label: "Payments" }] },
  ],
  flows: [{ from: "cart", to: "pay", label: "charge" }],
});

const plan = (body: string, content_type: string, over: Partial<RoomPlan> = {}): RoomPlan => ({
  chat_id: "r1",
  source: {
    raw: "plan.md",
    canonical: "/src/plan.md",
    label: "",
    attachment_id: "a1",
    kind: "markdown",
    event_profile: "",
  },
  cache: { body, content_type, fetched_at: 0, bytes: body.length },
  last_error: "",
  live_source_state: "live",
  watch_error: "",
  overlay: { states: {}, focus: "" },
  updated_at: 0,
  doc_rev: 1,
  ...over,
});

let shell: FakeShell;
beforeEach(() => {
  localStorage.clear();
  resetDaemonCache();
  shell = installFakeShell();
  planRail.set({ open: true, seenStamp: {}, nodeFilter: {} });
});
afterEach(cleanup);

async function show(p: RoomPlan) {
  shell.answer("room_plan", p);
  await act(async () => {
    render(<PlanRail chat="r1" profile="default" />);
  });
  await act(tick);
}

describe("the plan rail", () => {
  it("shows a malformed architecture document's reason and its source in place of the diagram", async () => {
    await show(plan('{"kind":"layered","layers":[{"id":"a"}]}', "arch"));
    fireEvent.click(screen.getByRole("tab", { name: "Diagram" }));
    expect(screen.getByRole("alert").textContent).toContain(
      'couldn’t parse arch diagram: layer "a" needs a non-empty "title"',
    );
    expect(screen.getByText('{"kind":"layered","layers":[{"id":"a"}]}')).toBeTruthy();
    fireEvent.click(screen.getByRole("tab", { name: "Plan" }));
    expect(
      screen.getByText(
        "This plan is a diagram, shown in the Architecture view. To add written text, Replace it with a markdown plan.",
      ),
    ).toBeTruthy();
  });

  it("refuses a megabyte diagram source with a message and shows the start of the source", async () => {
    const huge = "graph TD\n" + "A-->B\n".repeat(180_000);
    await show(plan("# Plan\n\n```mermaid\n" + huge + "\n```\n", "markdown"));
    const alert = await screen.findByRole("alert");
    expect(alert.querySelector(".alert")?.textContent).toBe("This diagram could not be drawn");
    expect(alert.querySelector("details")?.textContent).toMatch(
      /diagram source is too large: 1,080,00\d characters \(max 50,000\)/,
    );
    expect(alert.textContent).toContain("more characters not shown");
  });

  it("draws a formula with KaTeX and shows one it cannot parse with the parser's message", async () => {
    await show(plan("Cost:\n\n$$\\sum_{i=1}^{n} c_i$$\n\n```math\n\\frac{1}{\n```\n", "markdown"));
    // The formula library loads on first use.
    await waitFor(() => expect(document.querySelector(".formula.display .katex")).toBeTruthy());
    await waitFor(() => {
      const alert = screen.getByRole("alert");
      expect(alert.querySelector(".alert")?.textContent).toBe("This formula could not be drawn");
      expect(alert.querySelector("details")?.textContent).toMatch(/^Details.*KaTeX parse error/);
    });
  });

  it("lists nodes with their states, an unknown state and stale overlay entries, and filters Work by a node", async () => {
    await show(
      plan(arch, "arch", {
        overlay: {
          states: {
            cart: { status: "active", note: "wiring", at: 1 },
            pay: { status: "paused" as never, note: "", at: 1 },
            old: { status: "done", note: "", at: 1 },
          },
          focus: "cart",
        },
      }),
    );
    expect(screen.getByText("Checkout")).toBeTruthy();
    // The focused node is active: it says so once.
    expect(screen.getByText("Active now")).toBeTruthy();
    expect(screen.queryByText("Active")).toBeNull();
    expect(screen.getByText("Unknown status “paused”")).toBeTruthy();
    expect(
      screen.getByText("overlay refers to nodes not in this diagram: old (stale after an architecture edit?)"),
    ).toBeTruthy();
    expect(screen.getByText("cart → pay")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Payments" }));
    expect(planRail.get().nodeFilter.r1).toBe("pay");
    expect(roomsView.get().tab).toBe("work");
  });

  it("offers the drop zone without a plan, and a drop of two files attaches nothing", async () => {
    await show(plan("", "markdown", { source: null, cache: null }));
    expect(screen.getByText("Drag a plan or diagram here")).toBeTruthy();
    const rail = screen.getByRole("complementary", { name: "Plan" });
    fireEvent.drop(rail, { dataTransfer: { getData: () => "file:///a/one.md\nfile:///a/two.md", files: [] } });
    expect(screen.getByRole("alert").textContent).toBe("Drop a single plan (.md) or diagram (.json) file.");
    expect(shell.count("set_plan") + shell.count("set_diagram_from_path")).toBe(0);
  });

  it("asks before replacing a plan, and words a missing file", async () => {
    await show(plan("# Plan", "markdown"));
    shell.reject("set_diagram_from_path", {
      kind: "Internal",
      message: "read /a/new.json: No such file or directory (os error 2)",
    });
    const rail = screen.getByRole("complementary", { name: "Plan" });
    fireEvent.drop(rail, { dataTransfer: { getData: () => "file:///a/new.json", files: [] } });
    expect(
      screen.getByText(/This room already has plan.md attached. Replacing it with new.json removes the current one/),
    ).toBeTruthy();
    // Keeping the current plan attaches nothing; asked again, Replace goes ahead.
    fireEvent.click(screen.getByRole("button", { name: "Keep current" }));
    expect(shell.count("set_diagram_from_path")).toBe(0);
    fireEvent.drop(rail, { dataTransfer: { getData: () => "file:///a/new.json", files: [] } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Replace" }));
    });
    await act(tick);
    expect(screen.getByRole("alert").textContent).toBe(
      "This plan file can’t be found. It may have been moved, renamed, or deleted. Last known location: /a/new.json",
    );
  });

  it("marks the header button updated after a document write until the rail opens", async () => {
    shell.answer("room_plan", plan("# v1", "markdown"));
    setRailOpen("r1", false);
    await act(async () => {
      render(<PlanRailButton chat="r1" />);
    });
    expect(screen.getByRole("button").textContent).toBe("Show the plan & diagram");
    act(() =>
      applyEvent({
        peer: "human/default",
        kind: { kind: "room_plan", chat_id: "r1", plan: plan("# v1", "markdown"), document_write: true },
      }),
    );
    expect(screen.getByRole("button").textContent).toBe("Show the plan & diagram — updated");
    // An overlay change at the same revision is not an update.
    act(() => setRailOpen("r1", true));
    act(() => setRailOpen("r1", false));
    act(() =>
      applyEvent({
        peer: "human/default",
        kind: {
          kind: "room_plan",
          chat_id: "r1",
          plan: plan("# v1", "markdown", { overlay: { states: {}, focus: "x" } }),
          document_write: false,
        },
      }),
    );
    expect(screen.getByRole("button").textContent).toBe("Show the plan & diagram");
    expect(daemonCache.get().roomPlanEventStamp.r1).toBe(1);
  });
});
