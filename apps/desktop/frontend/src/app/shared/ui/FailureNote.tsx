// A failure as a screen shows it: the sentence the user can act on, and what
// lies behind it (a transport error, a refusal's text) folded under "Details".
// While the daemon is still out of reach, its next step is a button here too:
// a room window has no banner to start it from. An answer this version cannot
// read offers an update and the log instead.

import { errorText, failureDetails, failureKind } from "../../../api";
import { useDaemonOffline } from "../stores/connection";
import { StartDaemonButton } from "./StartDaemon";
import { UpdateOrLogs } from "./UpdateOrLogs";

// `alert` false inside something that already announces itself.
export function FailureNote({
  error,
  className = "alert",
  text,
  notFound,
  alert = true,
  actions = true,
}: {
  error: unknown;
  className?: string;
  text?: string;
  // What the call was about, said when the daemon has no such thing (see errorText).
  notFound?: string;
  alert?: boolean;
  // false where the surrounding view offers the next step itself.
  actions?: boolean;
}) {
  const details = failureDetails(error);
  const offline = useDaemonOffline();
  return (
    <div className={`failure-note ${className}`} role={alert ? "alert" : undefined}>
      <span>{text ?? errorText(error, notFound)}</span>
      {actions && offline && failureKind(error) === "offline" && (
        <>
          {" "}
          <StartDaemonButton className="btn btn-ghost small" />
        </>
      )}
      {actions && failureKind(error) === "unreadable" && (
        <>
          {" "}
          <UpdateOrLogs />
        </>
      )}
      {details && (
        <details className="failure-details">
          <summary>Details</summary>
          <code>{details}</code>
        </details>
      )}
    </div>
  );
}
