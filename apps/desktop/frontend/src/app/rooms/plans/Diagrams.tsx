// The architecture diagram with its overlay: the graph, its layers with their
// items and states, and the data flows.

import { useEffect, useMemo, useRef, useState } from "react";
import { DiagramError, useDark } from "../../shared/markdown/diagrams";
import { ARCH_ERROR_PREFIX, parseArchDoc, type ArchDoc } from "./archDoc";
import { drawArch } from "./archGraph";
import { mergeOverlay, staleNote, STATUS_LABEL, type MergedOverlay, type NodeView } from "./overlay";

function statusText(v: NodeView | undefined): string | null {
  if (!v?.status) return null;
  return v.status === "unknown" ? `${STATUS_LABEL.unknown} “${v.rawStatus}”` : STATUS_LABEL[v.status];
}

function NodeChip({ v }: { v: NodeView | undefined }) {
  // "Active now" says all that "Active" would beside it.
  const text = v?.focused && v.status === "active" ? null : statusText(v);
  return (
    <>
      {text && <span className={`node-status ${v!.status}`}>{text}</span>}
      {v?.focused && <span className="node-status focus">Active now</span>}
      {v?.note && <span className="muted small"> {v.note}</span>}
    </>
  );
}

function ArchGraph({ doc, merged, onSelect }: { doc: ArchDoc; merged: MergedOverlay; onSelect: (id: string) => void }) {
  const host = useRef<HTMLDivElement>(null);
  const dark = useDark();
  const select = useRef(onSelect);
  useEffect(() => {
    select.current = onSelect;
  }, [onSelect]);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    if (!host.current) return;
    let live = true;
    let destroy: (() => void) | null = null;
    drawArch(host.current, doc, merged, (id) => select.current(id)).then(
      ({ cy }) => {
        if (live) destroy = () => cy.destroy();
        else cy.destroy();
      },
      (e) => live && setError(e instanceof Error ? e.message : String(e)),
    );
    return () => {
      live = false;
      destroy?.();
    };
  }, [doc, merged, dark]);
  if (error) return <p className="muted small">The graph could not be drawn ({error}); the layers are listed below.</p>;
  return <div className="arch-graph" ref={host} aria-hidden />;
}

export function ArchDiagram({
  source,
  overlay,
  selected,
  onSelect,
}: {
  source: string;
  overlay: unknown;
  selected?: string | null;
  onSelect?: (id: string) => void;
}) {
  const parsed = useMemo(() => parseArchDoc(source), [source]);
  const merged = useMemo(() => (parsed.ok ? mergeOverlay(parsed.doc, overlay) : null), [parsed, overlay]);
  if (!parsed.ok || !merged)
    return <DiagramError message={ARCH_ERROR_PREFIX + (parsed.ok ? "" : parsed.error)} source={source} />;
  const doc = parsed.doc;
  const stale = staleNote(merged.stale);
  const pick = (id: string) => onSelect?.(id);
  const nodeButton = (id: string, label: string, detail?: string) => (
    <button
      className={selected === id ? "node-btn selected" : "node-btn"}
      aria-pressed={selected === id}
      title={detail}
      onClick={() => pick(id)}
    >
      {label}
    </button>
  );
  return (
    <div className="arch">
      {doc.title && <h3 className="arch-title">{doc.title}</h3>}
      {stale && (
        <p className="list-note" role="note">
          {stale}
        </p>
      )}
      <ArchGraph doc={doc} merged={merged} onSelect={pick} />
      <div className={doc.kind === "grid" ? "arch-layers grid" : "arch-layers"}>
        {doc.layers.map((layer) => (
          <section key={layer.id} className="arch-layer" aria-label={`layer ${layer.title}`}>
            <div className="arch-layer-head">
              {nodeButton(layer.id, layer.title, layer.detail)} <NodeChip v={merged.nodes.get(layer.id)} />
            </div>
            {layer.detail && <p className="muted small">{layer.detail}</p>}
            <ul role="list" className="arch-items">
              {layer.items.map((item) => (
                <li key={item.id}>
                  {nodeButton(item.id, item.label, item.detail)} <NodeChip v={merged.nodes.get(item.id)} />
                </li>
              ))}
            </ul>
          </section>
        ))}
      </div>
      {doc.flows.length > 0 && (
        <section className="arch-flows" aria-label="Data flow">
          <h4>Data flow</h4>
          <ul>
            {doc.flows.map((f, i) => (
              <li key={i}>
                {f.from} → {f.to}
                {f.label ? <span className="muted"> {f.label}</span> : null}
              </li>
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}
