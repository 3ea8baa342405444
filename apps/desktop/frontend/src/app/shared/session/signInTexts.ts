import type { Phase } from "./signIn";

// The main view's status line per phase: text, hint and action.
export function statusLine(p: Phase): { text?: string; hint?: string; action: string } {
  switch (p.phase) {
    case "expired":
      return { text: "The connection window expired.", action: "Reconnect to Orvo" };
    case "cancelled":
      return { text: "Sign-in was cancelled.", action: "Connect to Orvo" };
    case "cancelFailed":
      return { text: "Zel couldn’t cancel sign-in.", hint: "Retry cancellation.", action: "Retry cancellation" };
    case "rejected":
      return {
        text: "Orvo couldn’t complete sign-in.",
        hint: "Check your account and try again.",
        action: "Try Orvo again",
      };
    case "networkError":
      return {
        text: "Orvo couldn’t be reached.",
        hint: "Check your connection and try again.",
        action: "Connect to Orvo",
      };
    case "localServiceError":
      return {
        text: "Zel’s local service isn’t ready.",
        hint: "Restart Zel, then try signing in again.",
        action: "Connect to Orvo",
      };
    case "setupError":
      return {
        text: "Zel couldn’t finish setting up sign-in.",
        hint: "Quit and reopen Zel, then try again.",
        action: "Connect to Orvo",
      };
    default:
      return { action: "Connect to Orvo" };
  }
}

export function organizationError(p: Phase): string | null {
  switch (p.phase) {
    case "networkError":
      return "This organization couldn’t be reached.";
    case "localServiceError":
      return "Zel’s local service isn’t ready. Restart Zel, then try again.";
    case "setupError":
      return "Zel couldn’t finish setting up sign-in. Quit and reopen Zel, then try again.";
    case "rejected":
      return p.reason === "unsupportedOrganization"
        ? "This URL doesn’t appear to be a Orvo organization."
        : "Orvo couldn’t complete sign-in.";
    case "cancelFailed":
      return "Zel couldn’t cancel sign-in. Retry cancellation.";
    default:
      return null;
  }
}

export function apiKeyError(p: Phase): string | null {
  switch (p.phase) {
    case "rejected":
      return "This API key wasn’t accepted.";
    case "networkError":
      return "Orvo couldn’t be reached.";
    case "localServiceError":
      return "Zel’s local service isn’t ready. Restart Zel, then try again.";
    case "setupError":
      return "Zel couldn’t save this account. Quit and reopen Zel, then try again.";
    default:
      return null;
  }
}

// Whether the core's text says more than the headline above it: not when one
// holds the other (the same words, give or take the end of the sentence).
export function detailsAddToHeadline(failure: string | null, headline: string | null | undefined): boolean {
  if (!failure) return false;
  if (!headline) return true;
  const plain = (t: string) =>
    t
      .toLowerCase()
      .replace(/[.!\s]+$/, "")
      .trim();
  const f = plain(failure),
    h = plain(headline);
  return !f.includes(h) && !h.includes(f);
}

// Deleting an account's local data: the confirmation and the failure.
export function deleteConfirmation(profile: string): string {
  const whose = profile === "default" ? "this account's" : `${profile}'s`;
  return `This removes ${whose} local metadata, rooms, peers, and cached data from this device. It does not delete your Orvo account.`;
}
export const DELETE_FAILED =
  "Zel couldn't remove local data. The account may still be stored on this device. Retry or check Logs.";
