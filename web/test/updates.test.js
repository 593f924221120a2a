// A new build deployed where a player has played reaches them: at their next visit, on a reload, in
// a new tab, and in a game in play between levels (offered on the level's end, never mid-level), with
// their progress kept; from web/serve.py and from a plain static host.
import assert from 'node:assert/strict';
import {cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {test} from 'node:test';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

import {buildDir, inPage, phonePage, plainServer, root, sleep, startBrowser, startServer, waitInPage} from './harness.js';
import {loadScript, playScript} from './touchScript.js';

const script = path.join(root, 'tests', 'app', 'scripts', 'two_levels.script');
const level1 = loadScript(script, /^tap @NextButton/);
const secondDrop = level1.findIndex((s) => s.words.join(' ').startsWith('drag @Block2'));

const level = (page) =>
    inPage(page, () => JSON.parse(gapfill.storeText('P_PLAYER_DATA') || '{}').currentLevel ?? 1);
const statusShown = (page) => inPage(
    page,
    () => (document.getElementById('status').hidden ? '' : document.getElementById('status').innerText));

// The build `build` in play (a page that loads itself again on the way is waited for).
const playing = (page, build, what) => waitInPage(
    page, (b) => gapfill.state === 'running' && gapfill.build === b && gapfill.objectPoint('Block1') !== null,
    build, 60, what);

// A copy of the build to deploy over, and the deployments: each one gives every file that carries
// the build's version a new one, as the next `make web` of changed sources does, and writes their
// compressed copies anew beside them (as a deployment of a whole build folder does).
function host() {
  const dir = mkdtempSync(path.join(tmpdir(), 'gapfill-deploy-'));
  cpSync(buildDir, dir, {recursive: true});
  mkdirSync(path.join(dir, 'probe'));
  writeFileSync(path.join(dir, 'probe', 'index.html'), '<!doctype html><title>probe</title>');
  writeFileSync(path.join(dir, 'probe', 'sw.js'), '');
  let current = readFileSync(path.join(dir, 'shell.js'), 'utf8').match(/const BUILD = '([0-9a-f]{16})'/)[1];
  let count = 0;
  return {
    dir,
    get build() { return current; },
    deploy() {
      const next = current.slice(0, 12) + (++count).toString(16).padStart(4, '0');
      for (const name of readdirSync(dir)) {
        if (!/\.(js|html)$/.test(name)) continue;
        const file = path.join(dir, name);
        const text = readFileSync(file, 'utf8');
        if (!text.includes(current)) continue;
        const bytes = Buffer.from(text.replaceAll(current, next));
        writeFileSync(file, bytes);
        writeFileSync(
            file + '.br', brotliCompressSync(bytes, {params: {[constants.BROTLI_PARAM_QUALITY]: 11}}));
        writeFileSync(file + '.gz', gzipSync(bytes, {level: 9}));
      }
      current = next;
      return next;
    },
    remove() { rmSync(dir, {recursive: true, force: true}); },
  };
}

// Chrome runs a service worker's update check as work that waits for the browser's own start-up to
// end (its first tab loaded and idle, else about a minute). A player's browser has been up a while
// (one opened straight into the game is the between-levels offer's case); a browser started for a
// test is past it once a check asked from an idle page comes back: a worker of its own, beside the
// game's scope and gone after.
async function pastStartUp(page, url) {
  await page.goto(new URL('probe/', url).href);
  await inPage(page, async () => {
    const registration = await navigator.serviceWorker.register('sw.js');
    const worker = registration.installing || registration.waiting || registration.active;
    await new Promise((resolve) => {
      if (worker.state === 'activated') resolve();
      worker.addEventListener('statechange', () => worker.state === 'activated' && resolve());
    });
    await registration.update();
    await registration.unregister();
  });
}

async function firstVisit(page, url, build) {
  await pastStartUp(page, url);
  await page.goto(url);
  await playing(page, build, 'the first build in play');
  await waitInPage(
      page, () => navigator.serviceWorker.controller !== null, null, 30, 'the game kept for offline play');
}

// A finger's tap at a point of the page (CSS pixels), or on an element of it.
async function tap(page, at) {
  if (typeof at === 'string') {
    at = await inPage(page, (s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return {x: r.x + r.width / 2, y: r.y + r.height / 2};
    }, at);
  }
  const cdp = await page.createCDPSession();
  const point = [{x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1}];
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: point});
  await sleep(1000 / 60);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await cdp.detach();
}

// A host (`serve`: web/serve.py or a plain static server) of a copy of the build, and a browser.
async function withSite(serve, run) {
  const site = host();
  const server = await serve(site.dir);
  const chromium = await startBrowser();
  try {
    await run(site, server, chromium.browser);
  } finally {
    await chromium.stop();
    await server.stop();
    site.remove();
  }
}

test(
    'a deployed build reaches a returning player: between levels, at the next visit, on a reload, in a new tab',
    () => withSite(startServer, async (site, server, browser) => {
      let {page, seen} = await phonePage(browser);
      await firstVisit(page, server.url, site.build);

      // A build deployed while level 1 is under way (one block in the gap): the check comes back with
      // it (by hand here, as the browser's own check after its start-up would), the game goes on.
      await playScript(page, level1.slice(0, secondDrop));
      const second = site.deploy();
      await inPage(page, async () => (await navigator.serviceWorker.getRegistration()).update());
      await waitInPage(page, () => gapfillNewBuild.phase === 'ready', null, 30, 'the new build installed');
      assert.equal(await statusShown(page), '', 'nothing offered mid-level');
      assert.ok(await inPage(page, () => gapfill.objectPoint('Block1') !== null));

      // The level won: the offer is on the win popup, the level's progress kept; taken, the new build
      // goes on at level 2.
      await playScript(page, level1.slice(secondDrop));
      await waitInPage(
          page,
          () => document.getElementById('status').innerText.includes('A new version of gapfill is ready'),
          null, 10, 'the offer on the level\'s end');
      assert.equal(await level(page), 2);
      await tap(page, '#status-action');
      await playing(page, second, 'the new build after the offer');
      assert.equal(await level(page), 2);

      // Found once the player has touched the game (a tap on the sky), it waits; the next visit
      // starts it before the game loads.
      await tap(page, {x: 195, y: 60});
      const third = site.deploy();
      await inPage(page, async () => (await navigator.serviceWorker.getRegistration()).update());
      await waitInPage(page, () => gapfillNewBuild.phase === 'ready', null, 30, 'the next build installed');
      seen.requests.length = 0;
      await page.goto(server.url);
      await playing(page, third, 'the waiting build at the next visit');
      assert.equal(seen.requests.filter((u) => u.endsWith('/gapfill.wasm')).length, 1, 'one game loaded');

      // A reload and a new tab each find the build deployed since, before the player touches it,
      // and start it.
      const fourth = site.deploy();
      await inPage(page, () => {
        setTimeout(() => location.reload(), 0);
      });
      await playing(page, fourth, 'the build deployed since, on a reload');
      const fifth = site.deploy();
      await page.close();
      ({page, seen} = await phonePage(browser));
      await page.goto(server.url);
      await playing(page, fifth, 'the build deployed since, in a new tab');
      assert.equal(await level(page), 2);
      assert.equal(await inPage(page, () => gapfillNewBuild.phase), 'latest');
      assert.deepEqual(
          await inPage(page, () => caches.keys()), ['gapfill-' + fifth], 'the old builds\' files are gone');
      assert.deepEqual(seen.errors, []);
    }));

test(
    'a deployed build reaches a returning player of a plain static host',
    () => withSite(plainServer, async (site, server, browser) => {
      const {page, seen} = await phonePage(browser);
      await firstVisit(page, server.url, site.build);
      const next = site.deploy();
      await page.goto(server.url);
      await playing(page, next, 'the new build at the next visit');
      assert.equal(await inPage(page, () => crossOriginIsolated), true);
      assert.deepEqual(seen.errors, []);
    }));
