// What each browser test needs: the web build served on loopback by web/serve.py, and the
// system's chromium driven through puppeteer-core at a phone's viewport with touch. Each test
// starts both and stops both itself, whatever happens.
import { spawn } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const buildDir = process.env.GAPFILL_WEB_BUILD || path.join(root, 'build', 'web');
export const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The browser: a setting, else chromium on PATH (Debian's is /usr/bin/chromium).
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH: run scripts/install-deps.sh --web, or set CHROMIUM');
}

// Serves the build on a free loopback port (with `extraArgs` for web/serve.py); resolves once the
// server says where.
export function startServer(dir = buildDir, extraArgs = []) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(root, 'web', 'serve.py'), '--dir', dir, '--port', '0', '--quiet', ...extraArgs],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`the server stopped (exit ${code}) before it listened`)));
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/at (https?:\/\/[^\s]+)/);
      if (m) resolve({ url: m[1], stop: () => stop(child) });
    });
  });
}

function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
}

// A static server as most hosting is (python's own): no isolation headers, no compression.
export function plainServer(dir = buildDir) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, '0'],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    child.on('error', reject);
    child.stdout.on('data', (d) => {
      const m = String(d).match(/port (\d+)/);
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}/`, stop: () => stop(child) });
    });
  });
}

// Chromium with a fresh profile (or the given one, which the caller keeps and removes), told not
// to call any outside service of its own, and holding sound back until the page is touched, as a
// phone's browser does (the policy that says so for a page itself, not only for frames inside it,
// is document-user-activation-required).
export async function startBrowser(extraArgs = [], keptProfile = null) {
  const profile = keptProfile ?? mkdtempSync(path.join(tmpdir(), 'gapfill-chromium-'));
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--autoplay-policy=document-user-activation-required', ...extraArgs];
  // Chromium will not start as root inside its sandbox; a user's run keeps the sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, userDataDir: profile, args });
  return {
    browser,
    async stop() {
      await browser.close().catch(() => {});
      if (!keptProfile) rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page at the phone's viewport, with every request and console line kept for the test to read.
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  const seen = { requests: [], console: [], errors: [] };
  page.on('request', (r) => seen.requests.push(r.url()));
  page.on('console', (m) => seen.console.push(m.text()));
  page.on('pageerror', (e) => seen.errors.push(e.stack || e.message));
  return { page, seen };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Runs `fn(arg)` in the page and gives back its (awaited) value. Puppeteer's own evaluate counts
// as a user's gesture, which would let the page start its sound or vibrate as if touched; a look
// from outside must not, so it goes through the protocol without one.
const sessions = new WeakMap();
export async function inPage(page, fn, arg) {
  if (!sessions.has(page)) sessions.set(page, page.createCDPSession());
  const cdp = await sessions.get(page);
  const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
    expression: `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)})`,
    returnByValue: true, awaitPromise: true, userGesture: false,
  });
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
  return result.value;
}

// Polls `probe` in the page until it returns something, or fails after `seconds`.
export async function waitInPage(page, probe, arg, seconds, what) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await inPage(page, probe, arg).catch(() => null);
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${seconds} s for ${what}`);
    await sleep(100);
  }
}

// The mean colour [r, g, b] of a square of a screenshot (base64 PNG of the page) around a point,
// both in CSS pixels.
export function colourAround(page, png, at, half) {
  return page.evaluate(async (data, p, h, scale) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height).getContext('2d');
    c.drawImage(img, 0, 0);
    const px = c.getImageData(Math.round((p.x - h) * scale), Math.round((p.y - h) * scale), 2 * h * scale, 2 * h * scale).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < px.length; i += 4) for (let k = 0; k < 3; k++) sum[k] += px[i + k];
    return sum.map((s) => Math.round(s / (px.length / 4)));
  }, png, at, half, phone.deviceScaleFactor);
}

// A least page of the benchmarks: a canvas filling the screen, and `script`.
export const leastPage = (script) => `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>least page</title>
<meta name="viewport" content="width=device-width, initial-scale=1"><style>html, body { margin: 0; height: 100%; background: #000; }
canvas { position: fixed; inset: 0; width: 100%; height: 100%; }</style></head><body><canvas id="canvas"></canvas><script>
window.gapfill = { times: {} };
const canvas = document.querySelector('canvas');
${script}</script></body></html>`;

// The bare window loop built for the page (bench/bare/bare_page_loop.cpp: the game's runtime and its
// window, none of the game), in DIR/bare/: it notes its first frame as the game's page does.
export function writeBarePage(dir) {
  mkdirSync(path.join(dir, 'bare'), { recursive: true });
  for (const ext of ['js', 'wasm', 'worker.js']) {
    copyFileSync(path.join(root, 'build', 'web-cmake', `bare_page_loop.${ext}`), path.join(dir, 'bare', `bare_page_loop.${ext}`));
  }
  writeFileSync(path.join(dir, 'bare', 'index.html'), leastPage(`const noted = (text) => {
  if (!text.includes('First frame presented') || gapfill.times.firstFrame !== undefined) return;
  gapfill.times.firstFrame = performance.now();
  performance.mark('gapfill-first-frame');
};
window.Module = { canvas, print: noted, printErr: noted };
const loop = document.createElement('script');
loop.src = 'bare_page_loop.js';
document.body.appendChild(loop);`));
}
