// The release history shipped with this front-end, newest first. Notes are
// markdown, rendered without raw HTML.

export interface Release {
  version: string;
  date: string;
  notes: string;
}

export const RELEASES: Release[] = [
  {
    version: "0.9.0",
    date: "2026-12-15",
    notes:
      "### New\n- **Analytics**: Activity and Usage & Cost tabs with cost per day, per model and per local agent.\n- **Settings**: notification, runtime, log and update pages in one dialog.\n\n### Fixed\n- The room cost chip shows the all-time agent session cost of the room.",
  },
  {
    version: "0.8.0",
    date: "2026-11-20",
    notes:
      "### New\n- Rooms open in their own windows.\n- The inbox gathers mentions, questions and permission requests.",
  },
];
