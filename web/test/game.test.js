// The web build in a real browser at a phone's viewport: level 1 is played to its win by touch
// drags, the win popup is checked on a screenshot, a reload continues at level 2 from the store
// kept in the browser, and a reload without a connection starts from the service worker.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, colourAround, phone, phonePage, root, startBrowser, startServer, waitInPage } from './harness.js';
import { loadScript, playScript } from './touchScript.js';

const DESIGN = { width: 540, height: 960 };
let server, chromium, page, seen;

before(async () => {
  assert.ok(existsSync(path.join(buildDir, 'index.html')), `no web build in ${buildDir} (make web)`);
  server = await startServer();
  chromium = await startBrowser();
  ({ page, seen } = await phonePage(chromium.browser));
});

after(async () => {
  // A failed run leaves what the page showed last, for a look.
  if (page && process.exitCode) await page.screenshot({ path: path.join(root, 'build', 'web-test-last.png') }).catch(() => {});
  await chromium?.stop();
  await server?.stop();
});

const level = () => page.evaluate(() => {
  const text = gapfill.storeText('P_PLAYER_DATA');
  return text ? JSON.parse(text).currentLevel : null;
});

async function loaded(what) {
  await waitInPage(page, () => gapfill.state !== 'loading' && gapfill.state, null, 60, `${what}: the game to start`);
  assert.equal(await page.evaluate(() => gapfill.state), 'running', `${what}: ${seen.errors.join('; ')}`);
  // The level's first block is on screen once the level is in play.
  await waitInPage(page, () => gapfill.objectPoint('Block1'), null, 60, `${what}: level in play`);
}

// In the page: true once a file of the data folder's IndexedDB copy holds a player record at
// `level` and no copy has failed. The record is JSON text inside the store's file, so its bytes
// show it whatever page of the file it sits in.
function savedInBrowser(level) {
  return new Promise((resolve) => {
    const open = indexedDB.open('/gapfill');
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(false); return; }
      const all = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAll();
      all.onerror = () => { db.close(); resolve(false); };
      all.onsuccess = () => {
        db.close();
        const held = all.result.some((entry) => entry && entry.contents &&
          [...new TextDecoder('latin1').decode(entry.contents).matchAll(/"currentLevel"\s*:\s*(\d+)/g)]
            .some((m) => Number(m[1]) === level));
        resolve(held && gapfillDataFolder.failures === 0);
      };
    };
  });
}

test('level 1 is won by touch, a reload continues at level 2, and offline the game starts from its cache', async () => {
  await page.goto(server.url, { waitUntil: 'load' });
  await loaded('first visit');
  assert.ok(await page.evaluate(() => crossOriginIsolated), 'the page is cross-origin isolated');
  assert.equal(await level(), null, 'a fresh browser has no saved player: level 1');

  // The page is the game's screen: nothing scrolls, nothing can be selected.
  const layout = await page.evaluate(() => ({
    scroll: document.documentElement.scrollHeight <= innerHeight && document.documentElement.scrollWidth <= innerWidth,
    select: getComputedStyle(document.body).userSelect,
    touch: getComputedStyle(document.getElementById('canvas')).touchAction,
    canvas: [document.getElementById('canvas').clientWidth, document.getElementById('canvas').clientHeight],
  }));
  assert.deepEqual(layout, { scroll: true, select: 'none', touch: 'none', canvas: [phone.width, phone.height] });

  // Level 1's winning drops, as the headless script makes them, up to the win popup's button.
  const script = path.join(root, 'tests', 'app', 'scripts', 'two_levels.script');
  const toWin = loadScript(script, /^tap @NextButton/);
  await playScript(page, toWin);

  // The win popup: its green button where the game says it is, on the popup's cream panel.
  const next = await page.evaluate(() => gapfill.objectPoint('NextButton'));
  const scale = Math.min(phone.width / DESIGN.width, phone.height / DESIGN.height);
  const png = await page.screenshot({ encoding: 'base64' });
  const [r, g, b] = await colourAround(page, png, next, 12);
  assert.ok(g > r + 40 && g > b + 40, `the Next button is green (saw ${r},${g},${b})`);
  const panel = await colourAround(page, png, { x: next.x - 150 * scale, y: next.y - 55 * scale }, 4);
  assert.ok(panel.every((v) => v > 200) && panel[2] < panel[0], `the popup's panel is cream (saw ${panel})`);

  // On to level 2 as the script goes; the browser holds the player's level once the store's copy
  // has reached IndexedDB.
  await playScript(page, loadScript(script, /^waitfor @Block4/).slice(toWin.length));
  await waitInPage(page, () => JSON.parse(gapfill.storeText('P_PLAYER_DATA')).currentLevel === 2, null, 10, 'level 2 saved');
  // Read back from IndexedDB itself (the copy a reload starts from), not from a count of copies:
  // the copy that carries the save may have ended before this line runs.
  await waitInPage(page, savedInBrowser, 2, 20, 'the save copied to IndexedDB');

  await page.reload({ waitUntil: 'load' });
  await loaded('reload');
  assert.equal(await level(), 2, 'the reload continues at the player\'s level');

  // Every request went to the page's own origin.
  const origin = new URL(server.url).origin;
  const outside = seen.requests.filter((u) => !u.startsWith(origin) && !u.startsWith('data:'));
  assert.deepEqual(outside, []);

  // Offline: the server is gone and the page has no connection; the service worker serves the
  // game and the player's level stays.
  await waitInPage(page, () => navigator.serviceWorker.controller !== null, null, 20, 'the service worker in control');
  await server.stop();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await page.reload({ waitUntil: 'load' });
  await loaded('offline reload');
  assert.equal(await level(), 2);
  assert.equal(await page.evaluate(() => navigator.onLine), false);
});
