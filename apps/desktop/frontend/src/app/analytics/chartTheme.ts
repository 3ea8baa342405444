// Chart colours read from the theme's tokens, so charts follow light and dark.

import { useMemo } from "react";
import { useStore } from "../../store";
import { themeStore } from "../../theme";
import { CATEGORY_COLOURS } from "../shared/usage/activityModel";

export interface ChartColours {
  categories: string[];
  axis: string;
  grid: string;
  text: string;
  surface: string;
}

const FALLBACK = ["#4f5bd5", "#e07a2f", "#2f9e6f", "#c2417a", "#3a8fd9", "#b39a1f", "#7a4fd5", "#5c6b7a"];

function read(): ChartColours {
  const style = typeof document !== "undefined" ? getComputedStyle(document.documentElement) : null;
  const v = (name: string, fallback: string) => style?.getPropertyValue(name).trim() || fallback;
  return {
    categories: Array.from({ length: CATEGORY_COLOURS }, (_, i) => v(`--chart-cat-${i + 1}`, FALLBACK[i])),
    axis: v("--fg-muted", "#5d6675"),
    grid: v("--border", "#e2e5ea"),
    text: v("--fg", "#161a21"),
    surface: v("--bg", "#ffffff"),
  };
}

export function useChartColours(): ChartColours {
  const applied = useStore(themeStore, (s) => s.applied);
  // read() takes the colours from the document's style, which the applied theme changes.
  return useMemo(read, [applied]); // eslint-disable-line react-hooks/use-memo
}
