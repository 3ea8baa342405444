// The experiments the service offers and the switches being flipped.

import { api, errorText } from "../../../api";
import { loadGeneration, single, sliceStore } from "./cacheSlices";

export const experimentsCache = sliceStore("experiments");

// Bumped by every switch the user flips: a read that began before one may
// carry the old state, so it neither joins a later read nor lands.
let mutationGeneration = 0;

export function hydrateExperiments(): Promise<void> {
  const generation = loadGeneration();
  const mutation = mutationGeneration;
  const current = () => generation === loadGeneration() && mutation === mutationGeneration;
  return single(`experiments:${generation}:${mutation}`, async () => {
    try {
      const experiments = await api.listExperiments();
      if (current()) experimentsCache.set({ experiments, experimentsError: null });
    } catch (e) {
      if (current()) experimentsCache.set({ experimentsError: errorText(e) });
      throw e;
    }
  });
}

export async function setExperiment(key: string, enabled: boolean): Promise<void> {
  const mark = (op: { pending: boolean; targetEnabled: boolean; error?: string } | null) =>
    experimentsCache.set((s) => {
      const operations = { ...s.experimentOperations };
      if (op) operations[key] = op;
      else if (key in operations) delete operations[key];
      else return {};
      return { experimentOperations: operations };
    });
  mark({ pending: true, targetEnabled: enabled });
  try {
    const info = await api.setExperiment(key, enabled);
    mutationGeneration += 1;
    experimentsCache.set((s) => ({
      experiments: s.experiments
        ? { ...s.experiments, experiments: s.experiments.experiments.map((x) => (x.key === key ? info : x)) }
        : s.experiments,
    }));
    mark(null);
    await hydrateExperiments().catch(() => {});
  } catch (e) {
    mark({ pending: false, targetEnabled: enabled, error: errorText(e) });
    throw e;
  }
}
