// Which account every screen works for: among the signed-in accounts sorted
// by profile name, "default" when it is signed in, else the first; with none,
// "default".

import type { AccountInfo } from "../../../bindings";

export function currentProfile(accounts: Record<string, AccountInfo>): string {
  const signedIn = Object.values(accounts)
    .filter((a) => a.signed_in)
    .map((a) => a.profile)
    .sort();
  if (signedIn.includes("default")) return "default";
  return signedIn[0] ?? "default";
}
