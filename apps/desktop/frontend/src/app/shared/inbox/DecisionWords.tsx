// What a decision did, said for a while in the place of what it decided on,
// and why one did not go through, until the user acts again.

import { useEffect, useState } from "react";
import { NOTICE_MS } from "./decisionNotice";

// `ms`: how long the words stay, when not NOTICE_MS.
export type Notice = { text: string; ms?: number } | null;

// The words of the last decision; each new one is said, and shown, for its while.
export function useDecisionNotice() {
  const [notice, setNotice] = useState<Notice>(null);
  useEffect(() => {
    if (!notice) return;
    const t = setTimeout(() => setNotice(null), notice.ms ?? NOTICE_MS);
    return () => clearTimeout(t);
  }, [notice]);
  return [notice, setNotice] as const;
}

export function DecisionWords({
  notice,
  error,
  className,
}: {
  notice: Notice;
  error: string | null;
  className: string;
}) {
  return (
    <>
      {/* The words come as a child of a region already there, which is what a screen reader hears. */}
      <div className={className} role="status">
        {notice && <p key={notice.text}>{notice.text}</p>}
      </div>
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
    </>
  );
}
