// The page where the game cannot run: served without the cross-origin isolation headers, it does
// not start the game (whose threads need them) and says why on the screen.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { test } from 'node:test';
import { buildDir, phonePage, startBrowser, waitInPage } from './harness.js';

// A plain static server, as a player might put the files behind: no isolation headers.
function plainServer() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', buildDir, '0'],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    child.on('error', reject);
    child.stdout.on('data', (d) => {
      const m = String(d).match(/port (\d+)/);
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}/`, stop: () => new Promise((r) => { child.once('exit', r); child.kill(); }) });
    });
  });
}

test('without isolation headers the page says what it needs and loads no game', async () => {
  const server = await plainServer();
  const chromium = await startBrowser();
  try {
    const { page, seen } = await phonePage(chromium.browser);
    await page.goto(server.url, { waitUntil: 'load' });
    await waitInPage(page, () => gapfill.state === 'error', null, 10, 'the page to give up');
    const status = await page.evaluate(() => document.getElementById('status').textContent);
    assert.match(status, /cross-origin isolation headers/);
    assert.ok(!seen.requests.some((u) => u.endsWith('gapfill.wasm')), 'the game was not fetched');
  } finally {
    await chromium.stop();
    await server.stop();
  }
});
