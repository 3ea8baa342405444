// The button of a decision on an agent's ask or question (allow, deny, send the
// answer): live only once it has settled on screen for the item it decides.

import { useState, type ButtonHTMLAttributes } from "react";
import { useSettledControl } from "./settledControl";

// Said when a press comes before the button is live. Each such press starts
// the wait again, so a user who presses again and again must be told to pause.
export const NOT_YET = "Not yet: review the request, wait a moment, then press again.";

interface Props extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "onClick"> {
  // What the button decides: the wait starts again when it changes.
  subject: string;
  onClick: () => void;
}

// Until it is armed it stays focusable and is said to be unavailable (a
// disabled button would drop the focus it holds); a press then does nothing
// but say so beside it, in words a screen reader hears too, until it is live.
export function DecisionButton({ subject, onClick, disabled, ...rest }: Props) {
  // Each refused press is counted so that a second one is said again.
  const [refused, setRefused] = useState(0);
  const { ref, armed, guard, press } = useSettledControl<HTMLButtonElement>(subject, () => setRefused((n) => n + 1));
  // Once live, the words of a refusal are done with: a later wait (a move) does not bring them back.
  const [wasArmed, setWasArmed] = useState(armed);
  if (armed !== wasArmed) {
    setWasArmed(armed);
    if (armed) setRefused(0);
  }
  return (
    <div className="decision">
      <button
        {...rest}
        {...press}
        ref={ref}
        disabled={disabled}
        aria-disabled={!disabled && !armed ? true : undefined}
        onClick={guard(() => onClick())}
      />
      {/* A block of its own, so that each refusal reaches a screen reader as a new line with its words;
          drawn over what lies below rather than beside, so that nothing moves under the pointer. */}
      <div role="status" className="decision-refusal">
        {refused > 0 && !armed ? <p key={refused}>{NOT_YET}</p> : null}
      </div>
    </div>
  );
}
