// The staged files of a composer, the upload on its way and the last failure.

import type { StagedFile, Upload } from "./files";
import { uploadNote } from "./files";

export function StagedFiles({ files, upload, error, onRemove, onDismiss }: {
  files: StagedFile[]; upload: Upload | null; error: string | null; onRemove: (f: StagedFile) => void; onDismiss: () => void;
}) {
  return (
    <>
      {files.length > 0 && (
        <ul className="staged">
          {files.map((f) => (
            <li key={f.id}>
              {f.thumb ? <img alt="" src={`data:image/jpeg;base64,${f.thumb}`} /> : <span aria-hidden>📎</span>}
              <span className="truncate">{f.name}</span>
              <button className="btn btn-ghost small" aria-label="Remove attachment" title="Remove attachment" onClick={() => onRemove(f)}>×</button>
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
      {error && <p className="composer-note error" role="alert">{error} <button className="btn btn-ghost small" onClick={onDismiss} aria-label="Dismiss">×</button></p>}
    </>
  );
}
