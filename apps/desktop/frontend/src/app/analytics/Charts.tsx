// The chart pieces of the Analytics section, on Recharts. Animations are off:
// the dashboards redraw on every refresh and must stay cheap.

import { useMemo, useState } from "react";
import { Bar, BarChart, CartesianGrid, Cell, Legend, Pie, PieChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";
import type { ChartColours } from "./chartTheme";
import type { SeriesChart } from "./activityModel";
import { formatCount, formatMoney } from "./format";

const HEIGHT = 220;
// Drawn at this size on the first pass, then fitted to the panel; no blank first frame.
const INITIAL = { width: 480, height: HEIGHT };

function tooltipStyle(c: ChartColours) {
  return { contentStyle: { background: c.surface, border: `1px solid ${c.grid}`, color: c.text, fontSize: 12 }, itemStyle: { color: c.text } };
}

export function StackedSeriesChart({ chart, colours, label, shown }: {
  chart: SeriesChart; colours: ChartColours; label: string; shown?: Set<string>;
}) {
  const series = shown ? chart.series.filter((s) => shown.has(s.key)) : chart.series;
  return (
    <figure className="chart" aria-label={label}>
      <ResponsiveContainer width="100%" height={HEIGHT} initialDimension={INITIAL}>
        <BarChart data={chart.rows} margin={{ top: 8, right: 8, bottom: 0, left: -12 }}>
          <CartesianGrid stroke={colours.grid} vertical={false} />
          <XAxis dataKey="label" stroke={colours.axis} tick={{ fontSize: 11, fill: colours.axis }} />
          <YAxis stroke={colours.axis} tick={{ fontSize: 11, fill: colours.axis }} tickFormatter={formatCount} allowDecimals={false} />
          <Tooltip {...tooltipStyle(colours)} cursor={{ fill: colours.grid }} />
          {series.map((s) => (
            <Bar key={s.key} dataKey={s.key} name={s.label} stackId="a" fill={colours.categories[s.colour]} isAnimationActive={false} />
          ))}
        </BarChart>
      </ResponsiveContainer>
    </figure>
  );
}

export function BarsChart({ data, colours, label, money, colour = 0 }: {
  data: { label: string; value: number }[]; colours: ChartColours; label: string; money?: boolean; colour?: number;
}) {
  const fmt = money ? formatMoney : formatCount;
  return (
    <figure className="chart" aria-label={label}>
      <ResponsiveContainer width="100%" height={HEIGHT} initialDimension={INITIAL}>
        <BarChart data={data} margin={{ top: 8, right: 8, bottom: 0, left: -4 }}>
          <CartesianGrid stroke={colours.grid} vertical={false} />
          <XAxis dataKey="label" stroke={colours.axis} tick={{ fontSize: 11, fill: colours.axis }} />
          <YAxis stroke={colours.axis} tick={{ fontSize: 11, fill: colours.axis }} tickFormatter={fmt} />
          <Tooltip {...tooltipStyle(colours)} cursor={{ fill: colours.grid }} formatter={(v) => fmt(Number(v))} />
          <Bar dataKey="value" name={label} fill={colours.categories[colour]} isAnimationActive={false} />
        </BarChart>
      </ResponsiveContainer>
    </figure>
  );
}

export function MixChart({ data, colours, label }: { data: { name: string; value: number; colour: number }[]; colours: ChartColours; label: string }) {
  return (
    <figure className="chart" aria-label={label}>
      <ResponsiveContainer width="100%" height={HEIGHT} initialDimension={INITIAL}>
        <PieChart>
          <Pie data={data} dataKey="value" nameKey="name" innerRadius="55%" outerRadius="85%" stroke={colours.surface} isAnimationActive={false}>
            {data.map((d) => <Cell key={d.name} fill={colours.categories[d.colour]} />)}
          </Pie>
          <Tooltip {...tooltipStyle(colours)} formatter={(v) => formatMoney(Number(v))} />
          <Legend wrapperStyle={{ fontSize: 12, color: colours.axis }} />
        </PieChart>
      </ResponsiveContainer>
    </figure>
  );
}

// Which series a chart shows: filter by text, select or clear all.
export function SeriesPicker({ series, shown, onChange }: {
  series: { key: string; label: string }[]; shown: Set<string>; onChange: (next: Set<string>) => void;
}) {
  const [open, setOpen] = useState(false);
  const [filter, setFilter] = useState("");
  const visible = useMemo(() => {
    const q = filter.trim().toLowerCase();
    return q ? series.filter((s) => s.label.toLowerCase().includes(q)) : series;
  }, [series, filter]);
  return (
    <div className="series-picker">
      <button className="btn btn-ghost" aria-expanded={open} onClick={() => setOpen(!open)}>Series ({shown.size}/{series.length})</button>
      {open && (
        <div className="series-menu" role="group" aria-label="Series" onKeyDown={(e) => e.key === "Escape" && setOpen(false)}>
          <input autoFocus placeholder="Filter series…" value={filter} onChange={(e) => setFilter(e.target.value)} />
          <div className="row">
            <button className="btn btn-ghost" onClick={() => onChange(new Set(series.map((s) => s.key)))}>Select all</button>
            <button className="btn btn-ghost" onClick={() => onChange(new Set())}>Clear all</button>
          </div>
          <ul className="list">
            {visible.map((s) => (
              <li key={s.key}>
                <label>
                  <input type="checkbox" checked={shown.has(s.key)} onChange={(e) => {
                    const next = new Set(shown);
                    if (e.target.checked) next.add(s.key);
                    else next.delete(s.key);
                    onChange(next);
                  }} /> {s.label}
                </label>
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
