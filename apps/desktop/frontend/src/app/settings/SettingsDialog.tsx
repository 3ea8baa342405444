// The settings dialog over the main window; its pages load when first opened.

import { lazy, Suspense, useRef } from "react";
import { useStore } from "../../store";
import { TraceCommit } from "../shared/trace/loadTrace";
import { navigation } from "../shared/stores/navigation";
import { useModal } from "../shared/ui/Dialog";

const SettingsBody = lazy(() => import("./SettingsBody"));

export function SettingsDialog({ onClose }: { onClose: () => void }) {
  const page = useStore(navigation, (s) => s.settingsPage);
  const box = useRef<HTMLDivElement>(null);
  useModal(box, onClose, "settings");
  return (
    <div className="dialog-backdrop" onClick={onClose}>
      <div
        ref={box}
        tabIndex={-1}
        className="dialog settings-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="settings-title"
        onClick={(e) => e.stopPropagation()}
      >
        {/* The dialog's head, not a page banner: a plain block. */}
        <div className="settings-head">
          <h2 id="settings-title">Settings</h2>
          <button className="btn btn-ghost icon" aria-label="Close settings" title="Close settings" onClick={onClose}>
            ×
          </button>
        </div>
        <Suspense
          fallback={
            <p className="muted" aria-busy="true">
              Loading…
            </p>
          }
        >
          <SettingsBody initial={page} />
          <TraceCommit slot="area:settings" />
        </Suspense>
      </div>
    </div>
  );
}
