// Node's built-in URL over the URL corpus, for comparison with
// BM_ValidateServerUrlCorpus: prints nanoseconds per input.
'use strict';
const fs = require('fs');
const lines = fs.readFileSync(`${__dirname}/../../zel-url/tests/corpus.txt`, 'utf8').split('\n')
  .filter((l) => l !== '' && !l.startsWith('# '));
let ok = 0;
const rounds = 200;
const start = process.hrtime.bigint();
for (let r = 0; r < rounds; r++) {
  for (const line of lines) {
    try { const u = new URL(line.trim()); if (u.protocol === 'https:') ok++; } catch { /* refused */ }
  }
}
const ns = Number(process.hrtime.bigint() - start) / (rounds * lines.length);
console.log(`node URL: ${lines.length} inputs, ${ns.toFixed(0)} ns per input (${ok / rounds} https)`);
