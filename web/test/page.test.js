// The pages where the game cannot run, because the browser gives its threads no shared memory:
// served without the cross-origin isolation headers, or over plain http from another machine (a
// phone on the same network). Neither starts the game; each says on the screen what to do.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { test } from 'node:test';
import { buildDir, phonePage, startBrowser, startServer, waitInPage } from './harness.js';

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

test('over plain http from another machine the page tells the player how to reach it', async () => {
  const server = await startServer();
  // The loopback server under a name that is not localhost, as a phone on the network sees it.
  const chromium = await startBrowser(['--host-resolver-rules=MAP gapfill-host.test 127.0.0.1']);
  try {
    const { page, seen } = await phonePage(chromium.browser);
    const port = new URL(server.url).port;
    await page.goto(`http://gapfill-host.test:${port}/`, { waitUntil: 'load' });
    await waitInPage(page, () => gapfill.state === 'error', null, 10, 'the page to give up');
    const status = await page.evaluate(() => document.getElementById('status').textContent);
    assert.match(status, new RegExp(`cannot start from http://gapfill-host\\.test:${port}`));
    assert.match(status, /https:\/\//);
    assert.match(status, new RegExp(`adb reverse tcp:${port} tcp:${port}.*http://localhost:${port}/`));
    assert.ok(!seen.requests.some((u) => u.endsWith('gapfill.wasm')), 'the game was not fetched');
  } finally {
    await chromium.stop();
    await server.stop();
  }
});
