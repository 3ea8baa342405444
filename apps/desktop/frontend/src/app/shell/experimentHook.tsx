// The page side of the daemon's experiments: `debug-drums` plays a drum on
// every click the user makes, while it is on and the window is connected.

import { useEffect } from "react";
import type { ExperimentsSnapshot } from "../../bindings";
import { booleanSetting, managedSettings, POLICY_KEYS } from "../../policy";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { experimentsCache, hydrateExperiments } from "../shared/stores/experimentsCache";

export const DRUMS_KEY = "debug-drums";
export const DRUM_PATTERN = ["kick", "hat", "snare", "hat"] as const;
export type Drum = (typeof DRUM_PATTERN)[number];

type Operation = { pending: boolean; targetEnabled: boolean } | undefined;

// On while connected, allowed by policy and enabled, and not on its way off.
export function drumsActive(
  online: boolean,
  policyAllows: boolean,
  experiments: ExperimentsSnapshot | null,
  op: Operation,
): boolean {
  if (!online || !policyAllows) return false;
  if (op?.pending && !op.targetEnabled) return false;
  return !!experiments?.experiments.some((x) => x.key === DRUMS_KEY && x.state === "enabled");
}

type AudioFactory = () => AudioContext;

// Drum sounds synthesised in the page's audio output; the context is made on
// the first hit (browsers start audio only after a user gesture).
export class DrumKit {
  private ctx: AudioContext | null = null;
  private next = 0;
  constructor(private readonly makeContext: AudioFactory = () => new AudioContext()) {}

  hit(): Drum {
    const drum = DRUM_PATTERN[this.next];
    this.next = (this.next + 1) % DRUM_PATTERN.length;
    try {
      this.ctx ??= this.makeContext();
      play(this.ctx, drum);
    } catch {
      // No audio output: the click itself is what matters.
    }
    return drum;
  }

  close(): void {
    void this.ctx?.close().catch(() => {});
    this.ctx = null;
  }
}

function noise(ctx: AudioContext, seconds: number): AudioBufferSourceNode {
  const buffer = ctx.createBuffer(1, Math.max(1, Math.floor(ctx.sampleRate * seconds)), ctx.sampleRate);
  const data = buffer.getChannelData(0);
  for (let i = 0; i < data.length; i++) data[i] = Math.random() * 2 - 1;
  const source = ctx.createBufferSource();
  source.buffer = buffer;
  return source;
}

function envelope(ctx: AudioContext, peak: number, seconds: number): GainNode {
  const gain = ctx.createGain();
  const t = ctx.currentTime;
  gain.gain.setValueAtTime(peak, t);
  gain.gain.exponentialRampToValueAtTime(0.001, t + seconds);
  gain.connect(ctx.destination);
  return gain;
}

function play(ctx: AudioContext, drum: Drum): void {
  const t = ctx.currentTime;
  if (drum === "kick") {
    const osc = ctx.createOscillator();
    osc.frequency.setValueAtTime(150, t);
    osc.frequency.exponentialRampToValueAtTime(40, t + 0.15);
    osc.connect(envelope(ctx, 0.9, 0.3));
    osc.start(t);
    osc.stop(t + 0.3);
    return;
  }
  const seconds = drum === "hat" ? 0.06 : 0.18;
  const filter = ctx.createBiquadFilter();
  filter.type = drum === "hat" ? "highpass" : "bandpass";
  filter.frequency.value = drum === "hat" ? 7000 : 1800;
  filter.connect(envelope(ctx, drum === "hat" ? 0.3 : 0.6, seconds));
  const source = noise(ctx, seconds);
  source.connect(filter);
  source.start(t);
}

export function ExperimentHook() {
  const online = useStore(accountCache, (s) => s.connStatus.state === "Online");
  const policyAllows = useStore(managedSettings, (s) => booleanSetting(s.status, POLICY_KEYS.experiments, true));
  const experiments = useStore(experimentsCache, (s) => s.experiments);
  const revision = useStore(experimentsCache, (s) => s.experimentsRevision);
  const op = useStore(experimentsCache, (s) => s.experimentOperations[DRUMS_KEY]);
  const active = drumsActive(online, policyAllows, experiments, op);

  useEffect(() => {
    if (online && policyAllows && (!experiments || revision > experiments.revision))
      void hydrateExperiments().catch(() => {});
  }, [online, policyAllows, revision, experiments]);

  useEffect(() => {
    if (!active) return;
    const kit = new DrumKit();
    const onClick = (e: MouseEvent) => {
      if (e.isTrusted) kit.hit();
    };
    addEventListener("click", onClick, true);
    return () => {
      removeEventListener("click", onClick, true);
      kit.close();
    };
  }, [active]);
  return null;
}
