// Why the local agents could not be read, where a screen would otherwise show
// an empty list: an empty list would claim there are none.

import { errorText, failureKind } from "../../../api";
import { FailureNote } from "../ui/FailureNote";

export function agentsReadFailureText(failure: unknown): string {
  if (!failure || failureKind(failure) === "offline")
    return "Zel couldn’t read your agents. They will load once the daemon answers.";
  return `Zel couldn’t read your agents. ${errorText(failure)}`;
}

export function AgentsReadFailure({ failure, className = "empty error" }: { failure: unknown; className?: string }) {
  return <FailureNote error={failure} className={className} text={agentsReadFailureText(failure)} />;
}
