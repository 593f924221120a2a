// Where the page is served from: a plain static server, as most hosting serves files (the page
// makes itself cross-origin isolated, which the game's threads need, through its service worker);
// plain http from another machine (a phone on the same network), where a browser gives the game's
// threads no shared memory at all, so the page says what to do instead; and https with a
// certificate (web/serve.py), where the same machine's page starts.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { buildDir, phonePage, plainServer, startBrowser, startServer, waitInPage } from './harness.js';

test('from a plain static server (no isolation headers, no compression) the game plays', async () => {
  const server = await plainServer();
  const chromium = await startBrowser();
  try {
    const { page, seen } = await phonePage(chromium.browser);
    await page.goto(server.url, { waitUntil: 'load' });
    // The service worker makes the page isolated: the page starts again under it, once.
    await waitInPage(
        page, () => gapfill.state === 'running' && gapfill.objectPoint('Block1'), null, 60,
        'level 1 in play');
    assert.equal(await page.evaluate(() => crossOriginIsolated), true);
    const loads = seen.requests.filter((u) => u === server.url);
    assert.equal(loads.length, 2, `the page was loaded twice, not ${loads.length} times`);
    assert.deepEqual(seen.errors, []);
    // A return visit is isolated from its start: no second load. (A hard reload, as puppeteer's
    // reload is, loads the page past the service worker: it then starts again under it, once.)
    seen.requests.length = 0;
    await page.goto(server.url, {waitUntil: 'load'});
    await waitInPage(
        page, () => gapfill.state === 'running' && gapfill.objectPoint('Block1'), null, 60,
        'the return visit in play');
    assert.equal(seen.requests.filter((u) => u === server.url).length, 1);
    await page.reload({waitUntil: 'load'});
    await waitInPage(
        page, () => gapfill.state === 'running' && gapfill.objectPoint('Block1'), null, 60,
        'a hard reload in play');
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

test('served over https with a certificate, the game starts under a name that is not localhost', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'gapfill-tls-'));
  const cert = path.join(dir, 'cert.pem'), key = path.join(dir, 'key.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=gapfill-host.test',
    '-addext', 'subjectAltName=DNS:gapfill-host.test', '-keyout', key, '-out', cert], { stdio: 'ignore' });
  const server = await startServer(buildDir, ['--cert', cert, '--key', key]);
  // The browser takes this one certificate as a phone does once the player has accepted it.
  const chromium = await startBrowser(['--host-resolver-rules=MAP gapfill-host.test 127.0.0.1', '--ignore-certificate-errors']);
  try {
    assert.match(server.url, /^https:\/\/127\.0\.0\.1:/, 'https, on loopback unless told otherwise');
    // A certificate that is not there stops the server before it listens, saying why.
    await assert.rejects(startServer(buildDir, ['--cert', path.join(dir, 'missing.pem')]), /exit 1/);
    const { page, seen } = await phonePage(chromium.browser);
    await page.goto(`https://gapfill-host.test:${new URL(server.url).port}/`, { waitUntil: 'load' });
    await waitInPage(page, () => gapfill.state !== 'loading' && gapfill.state, null, 60, 'the game to start');
    assert.equal(await page.evaluate(() => gapfill.state), 'running', seen.errors.join('; '));
    await waitInPage(page, () => gapfill.objectPoint('Block1'), null, 60, 'level 1 in play');
  } finally {
    await chromium.stop();
    await server.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});
