// Benchmark (not a test): the web build in headless chromium against the native window, in one run.
//   node web/test/bench.mjs [RUNS]        (after `make build` and `make web`; needs Xvfb for the window)
// 1. Start-up: page load to the first presented frame (a fresh browser profile each time, so the
//    page and the game come from the local server), against the native window's start to its
//    first presented frame, both as the game logs "First frame presented" (the page notes the
//    moment the line reaches it), with the page's timeline up to then. And a player's return: the
//    same profile opened again after a first visit, the game coming from its service worker's
//    cache. And the least a page of the game could take here: one that only clears a WebGL canvas
//    of the game's size, the same once it has fetched and compiled the game's WebAssembly (running
//    none of it), and the bare window loop built for the page (bench/bare/bare_page_loop.cpp:
//    the game's runtime and window, no game).
//    And a first visit from a server without the isolation headers against one from web/serve.py.
// 2. Frame cost: level 1 played by the same script in both; the median of the level's frames, as
//    the game's own frame-cost line for the level's scene reports it.
import { spawn } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { buildDir, leastPage, phonePage, plainServer, root, sleep, startBrowser, startServer, waitInPage, writeBarePage } from './harness.js';
import { loadScript, playScript } from './touchScript.js';

const RUNS = Number(process.argv[2] || 3);
const native = path.join(root, 'build', 'release', 'gapfill');
const script = path.join(root, 'tests', 'app', 'scripts', 'two_levels.script');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const levelMedian = (lines) => {
  const line = lines.find((l) => /Frames of Level1\b/.test(l));
  const m = line && line.match(/median ([\d.]+) ms/);
  return m ? Number(m[1]) : null;
};

// A virtual display for the native window, on a free display number.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1080x1920x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'pipe', 'ignore'] });
    x.on('error', reject);
    x.stdout.once('data', (d) => resolve({ display: ':' + String(d).trim(), stop: () => x.kill() }));
  });
}

// Runs the native window until `until` matches a log line (or it exits); the ms to that line.
function runNative(display, args, until) {
  return new Promise((resolve, reject) => {
    const data = mkdtempSync(path.join(tmpdir(), 'gapfill-bench-'));
    const start = performance.now();
    const child = spawn(native, ['--verbose', '--data-dir', data, ...args], { env: { ...process.env, DISPLAY: display }, stdio: ['ignore', 'pipe', 'pipe'] });
    const lines = [];
    let at = null, buffer = '';
    const read = (chunk) => {
      buffer += chunk;
      let i;
      while ((i = buffer.indexOf('\n')) >= 0) {
        const line = buffer.slice(0, i);
        buffer = buffer.slice(i + 1);
        lines.push(line);
        if (at === null && until && until.test(line)) {
          at = performance.now() - start;
          child.kill();
        }
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('error', reject);
    child.on('exit', () => {
      rmSync(data, { recursive: true, force: true });
      resolve({ ms: at, lines });
    });
  });
}

// Set in the page before its own scripts: when the WebAssembly was compiled and instantiated on
// the page's thread, and when each thread worker said it had loaded the game.
function markLoading() {
  const marks = (window.benchMarks = { compiled: null, workers: [] });
  for (const name of ['instantiateStreaming', 'instantiate']) {
    const real = WebAssembly[name];
    WebAssembly[name] = (...args) => real.apply(WebAssembly, args).then((result) => {
      marks.compiled ??= performance.now();
      return result;
    });
  }
  const RealWorker = window.Worker;
  window.Worker = function (...args) {
    const worker = new RealWorker(...args);
    worker.addEventListener('message', (e) => { if (e.data && e.data.cmd === 'loaded') marks.workers.push(performance.now()); });
    return worker;
  };
  window.Worker.prototype = RealWorker.prototype;
}

// The page's start as it saw it, in ms from the navigation: its files downloaded (the game's
// script, WebAssembly and data), the WebAssembly compiled, the thread workers loaded before the
// game's main, main begun and the first frame presented (the page notes the last two itself).
function pageTimeline() {
  const files = performance.getEntriesByType('resource').filter((r) => /\/gapfill\.(js|wasm|data)$/.test(new URL(r.name).pathname));
  const { main, firstFrame } = gapfill.times;
  const before = benchMarks.workers.filter((t) => t <= main);
  return {
    files: Math.max(...files.map((r) => r.responseEnd)),
    compiled: benchMarks.compiled,
    workers: before.length ? Math.max(...before) : null,
    workersBeforeMain: before.length,
    workersAll: benchMarks.workers.length,
    main,
    firstFrame,
  };
}

// How long a first visit stays open once its service worker has cached the game: a player's first
// look lasts a while, and what it saved (the store, the log) is read back at the return.
const FIRST_VISIT_SECONDS = 5;

async function browserRun(server, { playLevel = false, profile = null, stay = 0 } = {}) {
  const chromium = await startBrowser([], profile);
  try {
    const { page, seen } = await phonePage(chromium.browser);
    await page.evaluateOnNewDocument(markLoading);
    await page.goto(server.url + '?verbose', { waitUntil: 'load' });
    await waitInPage(page, () => gapfill.times.firstFrame !== undefined, null, 60, 'the first frame');
    const timeline = await page.evaluate(pageTimeline);
    if (stay) {
      // The cache is named as soon as it is opened; it holds the files once they are all in.
      await waitInPage(page, () => caches.match('gapfill.wasm').then((hit) => hit !== undefined), null, 30, 'the service worker\'s cache');
      await sleep(stay * 1000);
    }
    let frame = null;
    if (playLevel) {
      await playScript(page, loadScript(script, /^waitfor @Block4/));
      await waitInPage(page, () => gapfill.log.some((l) => /Frames of Level1\b/.test(l)), null, 30, 'the level\'s frame costs');
      frame = levelMedian(seen.console);
    }
    return { timeline, frame };
  } finally {
    await chromium.stop();
  }
}

// The least pages, in a folder of their own served as the game is. The first two clear a WebGL
// canvas the size of the game's and note when, as the game notes its first frame, the second only
// once it has fetched and compiled the game's WebAssembly; the bare loop's page notes its line.
function floorPages() {
  const dir = mkdtempSync(path.join(tmpdir(), 'gapfill-bench-floor-'));
  const clear = `const frame = () => {
  canvas.width = innerWidth * devicePixelRatio;
  canvas.height = innerHeight * devicePixelRatio;
  const gl = canvas.getContext('webgl2', { alpha: false, antialias: false });
  gl.clearColor(0.3, 0.5, 0.8, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gapfill.times.firstFrame = performance.now();
};
`;
  writeFileSync(path.join(dir, 'index.html'), leastPage(clear + 'frame();'));
  writeFileSync(path.join(dir, 'compile.html'), leastPage(clear + "WebAssembly.compileStreaming(fetch('gapfill.wasm')).then(frame);"));
  copyFileSync(path.join(buildDir, 'gapfill.wasm'), path.join(dir, 'gapfill.wasm'));
  writeBarePage(dir);
  return dir;
}

async function floorRun(url) {
  const chromium = await startBrowser();
  try {
    const { page } = await phonePage(chromium.browser);
    await page.goto(url, { waitUntil: 'load' });
    return await waitInPage(page, () => gapfill.times.firstFrame, null, 30, 'the page\'s frame');
  } finally {
    await chromium.stop();
  }
}

// A first visit in a new profile, timed from outside: from asking for the page to its first frame,
// through however many loads it takes (from a server without the isolation headers the page loads
// itself once more under its service worker).
async function firstVisitFromOutside(url) {
  const chromium = await startBrowser();
  try {
    const { page } = await phonePage(chromium.browser);
    const start = performance.now();
    await page.goto(url, { waitUntil: 'load' });
    await waitInPage(page, () => gapfill.times.firstFrame !== undefined, null, 60, 'the first frame');
    return performance.now() - start;
  } finally {
    await chromium.stop();
  }
}

const xvfb = await startXvfb();
const server = await startServer();
try {
  const nativeStart = [], timelines = [], returns = [];
  for (let i = 0; i < RUNS; i++) {
    nativeStart.push((await runNative(xvfb.display, [], /First frame presented/)).ms);
    const profile = mkdtempSync(path.join(tmpdir(), 'gapfill-bench-profile-'));
    try {
      timelines.push((await browserRun(server, { profile, stay: FIRST_VISIT_SECONDS })).timeline);
      returns.push((await browserRun(server, { profile })).timeline);
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  }
  const floorDir = floorPages();
  const floorServer = await startServer(floorDir);
  const clears = [], compiles = [], bares = [];
  try {
    for (let i = 0; i < RUNS; i++) {
      clears.push(await floorRun(floorServer.url));
      compiles.push(await floorRun(floorServer.url + 'compile.html'));
      bares.push(await floorRun(floorServer.url + 'bare/'));
    }
  } finally {
    await floorServer.stop();
    rmSync(floorDir, { recursive: true, force: true });
  }
  const plain = await plainServer();
  const headers = [], plains = [];
  try {
    for (let i = 0; i < RUNS; i++) {
      headers.push(await firstVisitFromOutside(server.url + '?verbose'));
      plains.push(await firstVisitFromOutside(plain.url + '?verbose'));
    }
  } finally {
    await plain.stop();
  }
  const scriptRun = await runNative(xvfb.display, ['--script', script, '--seconds', '60'], /Frames of Level2\b/);
  const nativeFrame = levelMedian(scriptRun.lines);
  const webFrame = (await browserRun(server, { playLevel: true })).frame;
  const ns = median(nativeStart);
  const report = (what, runs) => {
    const at = (key) => median(runs.map((t) => t[key]));
    const ms = (key) => (at(key) === null ? '-' : `${at(key).toFixed(0)} ms`);
    const ws = at('firstFrame');
    console.log(`start to first frame: native window ${ns.toFixed(0)} ms, browser (${what}) ${ws.toFixed(0)} ms (${(ws / ns).toFixed(2)}x; medians of ${RUNS})`);
    const before = at('workersBeforeMain');
    console.log(`  the page's timeline from its navigation (medians): files downloaded ${ms('files')}, WebAssembly compiled ${ms('compiled')}, ` +
      `${before} thread workers loaded before main${before ? ` (the last at ${ms('workers')})` : ''}, main ${ms('main')}, ` +
      `first frame ${ms('firstFrame')} (${at('workersAll')} workers loaded by then)`);
  };
  report('a first visit', timelines);
  report('a return visit', returns);
  const least = (what, runs) => `${what} ${median(runs).toFixed(0)} ms (${(median(runs) / ns).toFixed(2)}x)`;
  console.log(`  the least a page takes here (a new profile each, medians): ${least('clearing a WebGL canvas', clears)}, ` +
    `${least('the same once the game\'s WebAssembly is fetched and compiled, none of it run', compiles)}, ` +
    `${least('the bare window loop\'s page', bares)}`);
  console.log(`  a first visit timed from outside (medians): from web/serve.py (the isolation headers, compressed files) ` +
    `${median(headers).toFixed(0)} ms, from a plain static server (the page loads itself again under its service worker) ` +
    `${median(plains).toFixed(0)} ms`);
  console.log(`level 1 median frame: native window ${nativeFrame} ms, browser ${webFrame} ms (${(webFrame / nativeFrame).toFixed(2)}x)`);
} finally {
  await server.stop();
  xvfb.stop();
}
