// Opening a web page in the user's browser, and what to say when that fails.
// With no browser or opener on the machine no retry can help, so the link is
// offered for copying instead.

import { useState } from "react";
import { api, errorText, IpcFailure } from "../../../api";

// The core's opener reports a missing `xdg-open` and one that found no
// program for the link ("a tool it needs is missing") in these words.
const NO_OPENER = ["xdg-open was not found", "a tool it needs is missing"];

export function noOpenerFound(e: unknown): boolean {
  if (!(e instanceof IpcFailure) || e.err.kind !== "Internal") return false;
  const message = e.err.message;
  return NO_OPENER.some((t) => message.includes(t));
}

export type LinkFailure = { url: string; error: unknown };

// `open(url)` opens it; `failure` holds the last failed opening until the next try.
export function useOpenLink() {
  const [failure, setFailure] = useState<LinkFailure | null>(null);
  const open = (url: string) =>
    api.openInOrvo(url).then(
      () => setFailure(null),
      (error: unknown) => setFailure({ url, error }),
    );
  return { open, failure };
}

export function LinkFailureNote({ failure, className = "alert" }: { failure: LinkFailure | null; className?: string }) {
  const [copy, setCopy] = useState<{ url: string; state: "copied" | "manual" } | null>(null);
  if (!failure) return null;
  if (!noOpenerFound(failure.error))
    return (
      <p className={className} role="alert">
        {errorText(failure.error)}
      </p>
    );
  const shown = copy?.url === failure.url ? copy.state : null;
  // A page without clipboard access (no secure context) copies by hand too.
  const copyLink = () =>
    Promise.resolve()
      .then(() => navigator.clipboard.writeText(failure.url))
      .then(() => setCopy({ url: failure.url, state: "copied" }))
      .catch(() => setCopy({ url: failure.url, state: "manual" }));
  return (
    <div className={`${className} link-failure`} role="alert">
      <span>
        No browser or other program to open links was found on this computer. Copy the link to open it elsewhere.
      </span>{" "}
      <button className="btn btn-ghost small" onClick={() => void copyLink()}>
        Copy link
      </button>
      {shown === "copied" && <span className="muted small"> Link copied</span>}
      {shown === "manual" && (
        <>
          <span className="muted small"> Select the link below, then copy it with your keyboard.</span>
          <input
            className="link-box"
            readOnly
            value={failure.url}
            autoFocus
            onFocus={(e) => e.currentTarget.select()}
          />
        </>
      )}
    </div>
  );
}
