// A failure as a screen shows it: the sentence the user can act on, and what
// lies behind it (a transport error, a refusal's text) folded under "Details".

import { errorText, failureDetails } from "../../../api";

// `alert` false inside something that already announces itself.
export function FailureNote({ error, className = "alert", text, alert = true }: { error: unknown; className?: string; text?: string; alert?: boolean }) {
  const details = failureDetails(error);
  return (
    <div className={`failure-note ${className}`} role={alert ? "alert" : undefined}>
      <span>{text ?? errorText(error)}</span>
      {details && (
        <details className="failure-details">
          <summary>Details</summary>
          <code>{details}</code>
        </details>
      )}
    </div>
  );
}
