// Lighthouse's default mobile run (simulated slow network, 4x slower CPU) against the served page
// (web/serve.py: the build's files compressed, the isolation headers), a new profile each run, beside
// the bare window loop's page in the same runs (bench/bare/bare_page_loop.cpp: the game's runtime and
// window, none of the game), whose first frame is the least a page of ours takes here.
//   node web/lighthouse/lighthouse.mjs [RUNS]   (after `make web`; make web-lighthouse runs it)
// Prints each run and the medians: the four categories' scores, the figures behind performance, and
// both pages' first frames as they marked them (the page's own clock, not simulated).
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { chromiumPath, startServer, writeBarePage } from '../test/harness.js';

const RUNS = Number(process.argv[2] || 3);
const here = path.dirname(fileURLToPath(import.meta.url));
const lighthouse = path.join(here, 'node_modules', '.bin', 'lighthouse');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const FIGURES = {
  'total-blocking-time': 'TBT',
  'first-contentful-paint': 'FCP',
  'largest-contentful-paint': 'LCP',
  'speed-index': 'SI',
  interactive: 'TTI',
  'cumulative-layout-shift': 'CLS',
};

// One Lighthouse run in a new profile: the scores (0-100), the figures and the first frame's mark.
// Lighthouse now and then loses the page's trace (NO_NAVSTART): such a run is made again, twice at most.
async function run(url, tries = 3) {
  try {
    return await runOnce(url);
  } catch (e) {
    if (tries > 1 && /NO_NAVSTART|Please run Lighthouse again/.test(String(e.stderr ?? e.message))) return run(url, tries - 1);
    throw e;
  }
}

async function runOnce(url) {
  const dir = mkdtempSync(path.join(tmpdir(), 'gapfill-lighthouse-'));
  const flags = ['--headless=new', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', `--user-data-dir=${path.join(dir, 'profile')}`];
  // Chromium will not start as root inside its sandbox; a user's run keeps the sandbox.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const out = path.join(dir, 'report.json');
  try {
    await promisify(execFile)(lighthouse, [url, `--chrome-flags=${flags.join(' ')}`, '--output=json', `--output-path=${out}`,
      '--quiet', '--only-categories=performance,accessibility,best-practices,seo'],
    { env: { ...process.env, CHROME_PATH: chromiumPath() }, maxBuffer: 1 << 26 });
    const report = JSON.parse(readFileSync(out, 'utf8'));
    if (report.runtimeError) throw new Error(`${url}: ${report.runtimeError.code}: ${report.runtimeError.message}`);
    const scores = Object.fromEntries(Object.entries(report.categories).map(([k, c]) => [k, Math.round(c.score * 100)]));
    const figures = Object.fromEntries(Object.entries(FIGURES).map(([id, name]) => [name, report.audits[id].numericValue]));
    const marks = report.audits['user-timings'].details?.items ?? [];
    const frame = marks.find((m) => m.name === 'gapfill-first-frame')?.startTime ?? null;
    const failed = Object.values(report.audits)
      .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode === 'binary').map((a) => a.id);
    // The page's thread's longest tasks (observed, then slowed as the run simulates), where TBT comes from.
    const long = (report.audits['long-tasks'].details?.items ?? []).slice(0, 5)
      .map((t) => `${Math.round(t.duration)} ms at ${Math.round(t.startTime)} (${URL.canParse(t.url) ? new URL(t.url).pathname : t.url})`);
    return { scores, figures, frame, failed, long };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const ms = (v) => (v === null || v === undefined ? '-' : `${Math.round(v)} ms`);
const line = (r) => `performance ${r.scores.performance}, accessibility ${r.scores.accessibility}, ` +
  `best practices ${r.scores['best-practices']}, SEO ${r.scores.seo}; ` +
  Object.keys(r.figures).map((k) => `${k} ${k === 'CLS' ? r.figures[k].toFixed(3) : ms(r.figures[k])}`).join(', ') +
  `; first frame ${ms(r.frame)}`;

const bareDir = mkdtempSync(path.join(tmpdir(), 'gapfill-lighthouse-bare-'));
writeBarePage(bareDir);
const server = await startServer();
const bareServer = await startServer(path.join(bareDir, 'bare')).catch(async (e) => { await server.stop(); throw e; });
try {
  const game = [], bare = [];
  for (let i = 0; i < RUNS; i++) {
    game.push(await run(server.url));
    bare.push(await run(bareServer.url));
    console.log(`run ${i + 1}: the game: ${line(game[i])}`);
    if (game[i].failed.length) console.log(`  the game's audits not passed: ${game[i].failed.join(', ')}`);
    if (game[i].long.length) console.log(`  the game's longest tasks: ${game[i].long.join(', ')}`);
    console.log(`run ${i + 1}: the bare loop's page: first frame ${ms(bare[i].frame)}`);
  }
  const at = (runs, pick) => median(runs.map(pick));
  const summary = {
    scores: Object.fromEntries(Object.keys(game[0].scores).map((k) => [k, at(game, (r) => r.scores[k])])),
    figures: Object.fromEntries(Object.keys(game[0].figures).map((k) => [k, at(game, (r) => r.figures[k])])),
    frame: at(game, (r) => r.frame),
  };
  const bareFrame = at(bare, (r) => r.frame);
  console.log(`medians of ${RUNS}: ${line(summary)}`);
  console.log(`first frame: the game ${ms(summary.frame)}, the bare loop's page ${ms(bareFrame)}: ` +
    `${(summary.frame / bareFrame).toFixed(2)}x (target at most 1.5x)`);
} finally {
  await server.stop();
  await bareServer.stop();
  rmSync(bareDir, { recursive: true, force: true });
}
