// The staged files of a composer, the upload on its way and the last failure.

import type { StagedFile, Upload } from "./files";
import { uploadNote } from "./files";

// Drawn, not an emoji: the system may have no emoji font.
function FileIcon() {
  return (
    <svg
      aria-hidden
      width="16"
      height="16"
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.3"
      className="staged-icon"
    >
      <path d="M4 1.5h5l3 3v10H4z" />
      <path d="M9 1.5v3h3" />
    </svg>
  );
}

export function StagedFiles({
  files,
  upload,
  error,
  onRemove,
  onDismiss,
}: {
  files: StagedFile[];
  upload: Upload | null;
  error: string | null;
  onRemove: (f: StagedFile) => void;
  onDismiss: () => void;
}) {
  return (
    <>
      {files.length > 0 && (
        <ul role="list" className="staged">
          {files.map((f) => (
            <li key={f.id}>
              {f.thumb ? <img alt="" src={`data:image/jpeg;base64,${f.thumb}`} /> : <FileIcon />}
              <span className="truncate">{f.name}</span>
              <button
                className="btn btn-ghost small"
                aria-label="Remove attachment"
                title="Remove attachment"
                onClick={() => onRemove(f)}
              >
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
      {upload && (
        <p className="composer-note upload-note" role="status">
          <progress aria-label={uploadNote(upload)} className="upload-progress" />
          {uploadNote(upload)}
        </p>
      )}
      {error && (
        <p className="composer-note error dismissible" role="alert">
          {error}{" "}
          <button className="btn btn-ghost small" onClick={onDismiss} aria-label="Dismiss">
            ×
          </button>
        </p>
      )}
    </>
  );
}
