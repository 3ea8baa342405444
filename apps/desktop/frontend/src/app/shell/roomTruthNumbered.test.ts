// What the user can reach of a room of a daemon that gives no cursor and
// numbers its pages from the newest (roomTruth.test.ts says what is checked):
// every delete and arrival above a place moves what a number holds, so the
// histories change the room most where the reader is (on screen, just below
// and just above), with the reader deep in it. Its own file, so that it runs
// beside the other room histories.

import { afterEach, beforeEach, describe, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { resetDaemonCache } from "../shared/stores/daemonCache";
import { deepSeededArb, numberedStepArb, TRUTH_TIMEOUT, truthAfterAnyHistory } from "../../test/roomHistory";

beforeEach(() => resetDaemonCache());
afterEach(() => setShellInterface(null));

describe("what the user can reach of a room of a daemon that pages by number", () => {
  it(
    "is every message it holds, in order, as it stands, after any history",
    () => truthAfterAnyHistory(numberedStepArb, { numbered: true }, deepSeededArb),
    TRUTH_TIMEOUT,
  );
});
