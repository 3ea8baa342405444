// How a command addresses a local agent: by its peer key's profile and scope
// (an empty handle lets the daemon resolve it from those two).

import type { Target } from "../../../bindings";

export function targetOf(peerKey: string): Target {
  const i = peerKey.indexOf("/");
  return { profile: peerKey.slice(0, i), scope: peerKey.slice(i + 1), handle: "" };
}
