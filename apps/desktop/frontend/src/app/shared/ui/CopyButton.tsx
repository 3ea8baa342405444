// A button that copies a text. Its name says what it copies and never
// changes (a screen reader keeps the first name it read); the outcome shows on
// the button for a moment and is said.

import { useEffect, useState } from "react";
import { Sayings, useSaying } from "./Sayings";

export const COPIED = "Copied";

export function CopyButton({
  text,
  name,
  shown,
  title,
  className,
  failed,
  resetMs = 1500,
}: {
  text: string;
  name: string;
  // What the button shows until it is pressed.
  shown: string;
  title?: string;
  className?: string;
  // What a failed copy shows; without it a failure changes nothing.
  failed?: string;
  // How long the outcome shows.
  resetMs?: number;
}) {
  const [state, setState] = useState<"idle" | "copied" | "failed">("idle");
  const [said, say] = useSaying();
  useEffect(() => {
    if (state === "idle") return;
    const t = setTimeout(() => setState("idle"), resetMs);
    return () => clearTimeout(t);
  }, [state, resetMs]);
  const copied = () => {
    setState("copied");
    say(COPIED);
  };
  const refused = () => {
    if (!failed) return;
    setState("failed");
    say(failed);
  };
  const copy = () => {
    const done = navigator.clipboard?.writeText(text);
    if (!done) return refused();
    done.then(copied, refused);
  };
  return (
    <>
      <button type="button" className={className} aria-label={name} title={title} onClick={copy}>
        {state === "copied" ? COPIED : state === "failed" ? failed : shown}
      </button>
      <Sayings said={said} />
    </>
  );
}
