// The chart pieces of the Analytics section, on Chart.js (canvas): a month of
// busy usage draws in one pass per chart. Animations are off: the dashboards
// redraw on every refresh and must stay cheap.

import {
  ArcElement,
  BarController,
  BarElement,
  CategoryScale,
  Chart,
  DoughnutController,
  Legend,
  LinearScale,
  Tooltip,
  type ChartOptions,
} from "chart.js";
import { useEffect, useMemo, useRef, useState } from "react";
import { useLayer } from "../shared/ui/Dialog";
import { flushSync } from "react-dom";
import { Bar, Doughnut } from "react-chartjs-2";
import type { SeriesChart } from "../shared/usage/activityModel";
import type { ChartColours } from "./chartTheme";
import { formatCount, formatDay, formatMoney } from "../shared/format/format";

Chart.register(BarController, BarElement, CategoryScale, LinearScale, DoughnutController, ArcElement, Tooltip, Legend);

const HEIGHT = 220;

// Each chart is made in a task of its own, after its panel is on screen: a tab
// of several charts never holds the page for the sum of them. The figure keeps
// its height meanwhile, so nothing moves when the chart appears.
const turns: (() => void)[] = [];
function nextTurn(): void {
  turns.shift()?.();
  if (turns.length) setTimeout(nextTurn, 0);
}
function useChartTurn(): boolean {
  const [ready, setReady] = useState(false);
  useEffect(() => {
    let live = true;
    turns.push(() => live && flushSync(() => setReady(true)));
    if (turns.length === 1) setTimeout(nextTurn, 0);
    return () => {
      live = false;
    };
  }, []);
  return ready;
}

function barOptions(
  c: ChartColours,
  stacked: boolean,
  format: (n: number) => string,
  legend: boolean,
): ChartOptions<"bar"> {
  const ticks = { color: c.axis, font: { size: 11 } };
  return {
    animation: false,
    maintainAspectRatio: false,
    responsive: true,
    plugins: {
      legend: { display: legend, position: "bottom", labels: { color: c.axis, boxWidth: 10, font: { size: 11 } } },
      tooltip: { callbacks: { label: (item) => `${item.dataset.label ?? ""}: ${format(Number(item.raw))}` } },
    },
    scales: {
      x: {
        stacked,
        ticks: { ...ticks, maxRotation: 0, autoSkipPadding: 12 },
        grid: { display: false },
        border: { color: c.grid },
      },
      y: {
        stacked,
        beginAtZero: true,
        ticks: { ...ticks, callback: (v) => format(Number(v)) },
        grid: { color: c.grid },
        border: { display: false },
      },
    },
  };
}

export function StackedSeriesChart({
  chart,
  colours,
  label,
  shown,
}: {
  chart: SeriesChart;
  colours: ChartColours;
  label: string;
  shown?: Set<string>;
}) {
  const data = useMemo(() => {
    const series = shown ? chart.series.filter((s) => shown.has(s.key)) : chart.series;
    return {
      // Days as every chart writes them (Dec 17); other labels as they are.
      labels: chart.rows.map((r) => formatDay(String(r.label))),
      datasets: series.map((s) => ({
        label: s.label,
        data: chart.rows.map((r) => Number(r[s.key]) || 0),
        backgroundColor: colours.categories[s.colour],
      })),
    };
  }, [chart, colours, shown]);
  const options = useMemo(() => barOptions(colours, true, formatCount, true), [colours]);
  const ready = useChartTurn();
  return (
    <figure className="chart" style={{ height: HEIGHT + 30 }}>
      {ready && <Bar data={data} options={options} aria-label={label} role="img" />}
    </figure>
  );
}

export function BarsChart({
  data,
  colours,
  label,
  money,
  colour = 0,
}: {
  data: { label: string; value: number }[];
  colours: ChartColours;
  label: string;
  money?: boolean;
  colour?: number;
}) {
  const format = money ? formatMoney : formatCount;
  const chartData = useMemo(
    () => ({
      labels: data.map((d) => d.label),
      datasets: [{ label, data: data.map((d) => d.value), backgroundColor: colours.categories[colour] }],
    }),
    [data, colours, label, colour],
  );
  const options = useMemo(() => barOptions(colours, false, format, false), [colours, format]);
  const ready = useChartTurn();
  return (
    <figure className="chart" style={{ height: HEIGHT }}>
      {ready && <Bar data={chartData} options={options} aria-label={label} role="img" />}
    </figure>
  );
}

export function MixChart({
  data,
  colours,
  label,
}: {
  data: { name: string; value: number; colour: number }[];
  colours: ChartColours;
  label: string;
}) {
  const chartData = useMemo(
    () => ({
      labels: data.map((d) => d.name),
      datasets: [
        {
          label,
          data: data.map((d) => d.value),
          backgroundColor: data.map((d) => colours.categories[d.colour]),
          borderColor: colours.surface,
        },
      ],
    }),
    [data, colours, label],
  );
  const options = useMemo<ChartOptions<"doughnut">>(
    () => ({
      animation: false,
      maintainAspectRatio: false,
      cutout: "58%",
      plugins: {
        legend: { position: "bottom", labels: { color: colours.axis, boxWidth: 10, font: { size: 11 } } },
        tooltip: { callbacks: { label: (item) => `${item.label}: ${formatMoney(Number(item.raw))}` } },
      },
    }),
    [colours],
  );
  const ready = useChartTurn();
  return (
    <figure className="chart" style={{ height: HEIGHT }}>
      {ready && <Doughnut data={chartData} options={options} aria-label={label} role="img" />}
    </figure>
  );
}

// Which series a chart shows: filter by text, select or clear all.
export function SeriesPicker({
  series,
  shown,
  onChange,
}: {
  series: { key: string; label: string }[];
  shown: Set<string>;
  onChange: (next: Set<string>) => void;
}) {
  const [open, setOpen] = useState(false);
  const [filter, setFilter] = useState("");
  const menu = useRef<HTMLDivElement>(null);
  useLayer(menu, () => setOpen(false), { active: open });
  const visible = useMemo(() => {
    const q = filter.trim().toLowerCase();
    return q ? series.filter((s) => s.label.toLowerCase().includes(q)) : series;
  }, [series, filter]);
  return (
    <div className="series-picker">
      <button className="btn btn-ghost" aria-expanded={open} onClick={() => setOpen(!open)}>
        Series ({shown.size}/{series.length})
      </button>
      {open && (
        <div className="series-menu" role="group" aria-label="Series" ref={menu}>
          <input autoFocus placeholder="Filter series…" value={filter} onChange={(e) => setFilter(e.target.value)} />
          <div className="row">
            <button className="btn btn-ghost" onClick={() => onChange(new Set(series.map((s) => s.key)))}>
              Select all
            </button>
            <button className="btn btn-ghost" onClick={() => onChange(new Set())}>
              Clear all
            </button>
          </div>
          <ul role="list" className="list">
            {visible.map((s) => (
              <li key={s.key}>
                <label>
                  <input
                    type="checkbox"
                    checked={shown.has(s.key)}
                    onChange={(e) => {
                      const next = new Set(shown);
                      if (e.target.checked) next.add(s.key);
                      else next.delete(s.key);
                      onChange(next);
                    }}
                  />{" "}
                  {s.label}
                </label>
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
