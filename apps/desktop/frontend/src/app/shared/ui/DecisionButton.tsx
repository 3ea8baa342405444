// The button of a decision on an agent's ask or question (allow, deny, send the
// answer): live only once it has settled on screen for the item it decides.

import type { ButtonHTMLAttributes } from "react";
import { useSettledControl } from "./settledControl";

interface Props extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "onClick"> {
  // What the button decides: the wait starts again when it changes.
  subject: string;
  onClick: () => void;
}

// Until it is armed it stays focusable and is said to be unavailable (a
// disabled button would drop the focus it holds); a press then does nothing.
export function DecisionButton({ subject, onClick, disabled, ...rest }: Props) {
  const { ref, armed, guard } = useSettledControl<HTMLButtonElement>(subject);
  return (
    <button
      {...rest}
      ref={ref}
      disabled={disabled}
      aria-disabled={!disabled && !armed ? true : undefined}
      onClick={guard(() => onClick())}
    />
  );
}
