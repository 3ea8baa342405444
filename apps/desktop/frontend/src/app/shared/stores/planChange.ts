// When a plan record that arrives changes the document itself, rather than
// only the node overlay that rides on the same record.

import type { RoomPlan } from "../../../bindings";

// Whether a new plan record changes the document the user sees: the event
// says so, or both records carry revisions that differ, or (records of older
// daemons, without revisions) the body, its type or the source changed.
export function planDocumentChanged(
  before: RoomPlan | null | undefined,
  after: RoomPlan,
  documentWrite: boolean | null | undefined,
): boolean {
  if (documentWrite) return true;
  if (!before) return false;
  if (before.doc_rev && after.doc_rev) return before.doc_rev !== after.doc_rev;
  return (
    before.cache?.body !== after.cache?.body ||
    before.cache?.content_type !== after.cache?.content_type ||
    (before.source?.canonical ?? "") !== (after.source?.canonical ?? "")
  );
}
