import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import {
  MAX_AGENTS_PER_ROOM,
  MAX_ROOMS,
  emptyMembership,
  membership,
  membershipKey,
  parseMembership,
  rememberRoomAgents,
  roomAgents,
  useAgentRoomMembership,
  withRoom,
} from "./agentRoomMembership";
import { unavailableAgents } from "./roomList";

describe("agent-room membership cache", () => {
  afterEach(() => {
    cleanup();
    localStorage.clear();
  });

  it("keys by service and user, both URL-encoded", () => {
    expect(membershipKey("https://orvo.example/", "u:1")).toBe(
      "zel-agent-room-membership-v1:https%3A%2F%2Forvo.example%2F:u%3A1",
    );
  });

  it.each<[string, string | null, Record<string, string[]>]>([
    ["nothing stored", null, {}],
    ["not JSON", "{", {}],
    ["another version", JSON.stringify({ version: 2, rooms: { r: ["a"] } }), {}],
    ["rooms not a map", JSON.stringify({ version: 1, rooms: ["r"] }), {}],
    [
      "a broken room alone dropped",
      JSON.stringify({ version: 1, rooms: { r1: ["b", "a", "a"], r2: "a", r3: [1] } }),
      { r1: ["a", "b"] },
    ],
  ])("reads %s", (_, text, rooms) => expect(parseMembership(text).rooms).toEqual(rooms));

  it("keeps each room's agents sorted, unique and at most 32, and at most 5,000 rooms, dropping the longest unchanged", () => {
    const many = Array.from({ length: 40 }, (_, i) => `ag-${String(i).padStart(2, "0")}`).reverse();
    let m = withRoom(emptyMembership(), "r", [...many, "ag-00"]);
    expect(m.rooms.r).toHaveLength(MAX_AGENTS_PER_ROOM);
    expect(m.rooms.r[0]).toBe("ag-00");
    expect(withRoom(m, "r", [...many])).toBe(m); // unchanged: the same value, nothing to write
    const full = Object.fromEntries(Array.from({ length: MAX_ROOMS + 3 }, (_, i) => [`x${i}`, ["a"]]));
    m = parseMembership(JSON.stringify({ version: 1, rooms: full })); // a stored list over the limit keeps its newest
    expect(Object.keys(m.rooms)).toHaveLength(MAX_ROOMS);
    expect(m.rooms.x2).toBeUndefined();
    m = withRoom(m, "x3", ["b"]); // updated: now the newest
    m = withRoom(m, "new", ["a"]);
    expect(Object.keys(m.rooms)).toHaveLength(MAX_ROOMS);
    expect(m.rooms.x3).toEqual(["b"]);
    expect(m.rooms.x4).toBeUndefined();
  });

  it("stands in for participants that have not loaded", () => {
    const remembered = { version: 1 as const, rooms: { r1: ["ag-1"], r2: ["ag-2"] } };
    expect(roomAgents(["r1", "r2", "r3"], { r1: [{ id: "ag-9", kind: "agent" }] }, remembered)).toEqual({
      r1: [{ id: "ag-9", kind: "agent" }],
      r2: [{ id: "ag-2" }],
    });
  });

  it("writes local storage and follows other windows through storage events", () => {
    const key = membershipKey("https://orvo.example", "u1");
    const { result } = renderHook(() => useAgentRoomMembership("https://orvo.example", "u1"));
    act(() => rememberRoomAgents("r1", ["ag-2", "ag-1"]));
    expect(JSON.parse(localStorage.getItem(key)!)).toEqual({ version: 1, rooms: { r1: ["ag-1", "ag-2"] } });
    const other = JSON.stringify({ version: 1, rooms: { r1: ["ag-1"], r2: ["ag-3"] } });
    localStorage.setItem(key, other);
    act(() => {
      window.dispatchEvent(new StorageEvent("storage", { key, newValue: other }));
    });
    expect(result.current.rooms).toEqual({ r1: ["ag-1"], r2: ["ag-3"] });
    act(() => {
      window.dispatchEvent(new StorageEvent("storage", { key: `${key}x`, newValue: "{}" }));
    });
    expect(result.current.rooms.r2).toEqual(["ag-3"]);
  });

  it("gives the same value on every read while another account's entry is loaded", () => {
    const { result, rerender } = renderHook(() => useAgentRoomMembership("https://orvo.example", "u2"));
    act(() => membership.set({ key: "someone-else", value: emptyMembership() }));
    const first = result.current;
    rerender();
    expect(result.current).toBe(first);
  });
});

describe("unavailable agents", () => {
  const peer = (profile: string, scope: string, agent_name = "", handle = "") => ({
    peer: { profile, scope, agent_name, handle },
  });
  const peers = {
    "default/a": peer("default", "a", "Athena"),
    "default/b": peer("default", "b", "", "@bob"),
    "work/c": peer("work", "c"),
  };
  it.each<[string, Record<string, string>, string[], string[]]>([
    ["named by agent name, then handle", { "default/a": "boom", "default/b": "gone" }, [], ["Athena", "bob"]],
    ["another profile's agent is not listed", { "work/c": "boom" }, [], []],
    ["a removed agent is not listed", { "default/z": "boom" }, [], []],
    ["dismissed agents are not listed", { "default/a": "boom", "default/b": "gone" }, ["default/a"], ["bob"]],
  ])("%s", (_, failed, dismissed, want) =>
    expect(unavailableAgents(failed, peers, "default", dismissed).map((a) => a.name)).toEqual(want),
  );
});
