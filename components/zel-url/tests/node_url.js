// Reads URL inputs, one per line in the tables' escaped form, and prints for
// each "ok <serialisation>" or "err" as Node's built-in URL parser sees it.
'use strict';
const fs = require('fs');
const unescape = (s) =>
  s.replace(/\\(x[0-9A-Fa-f]{2}|t|n|r|\\)/g, (_, e) =>
    e === 't' ? '\t' : e === 'n' ? '\n' : e === 'r' ? '\r' : e === '\\' ? '\\' : String.fromCharCode(parseInt(e.slice(1), 16)));
const out = [];
const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n');
lines.pop(); // after the last newline
for (const line of lines) {
  try {
    out.push('ok ' + new URL(unescape(line)).href);
  } catch {
    out.push('err');
  }
}
process.stdout.write(out.join('\n') + '\n');
