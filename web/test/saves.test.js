// The player's saves in the browser as players lose them: two tabs on one profile (one plays, the
// other says so and can take over, and nothing stored is lost), a disk that fills up while the game
// plays (the player is told, the game goes on, and once there is space the saves are written
// again), and a browser that refuses the page any storage (the player is told nothing is kept).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {test} from 'node:test';

import {inPage, phonePage, root, startBrowser, startServer, waitInPage} from './harness.js';
import {loadScript, playScript} from './touchScript.js';

const script = path.join(root, 'tests', 'app', 'scripts', 'two_levels.script');
const level = (page) =>
    inPage(page, () => JSON.parse(gapfill.storeText('P_PLAYER_DATA') || '{}').currentLevel ?? 1);
const inPlay = (page, what) =>
    waitInPage(page, () => gapfill.state === 'running' && gapfill.objectPoint('Block1'), null, 60, what);
const toldPlayer = (seen, notice) => seen.console.some((line) => line.includes('Told the player: ' + notice));

// Level 1 won and on to level 2, as the headless script plays it, and the store holding level 2.
async function winLevel1(page) {
  await playScript(page, loadScript(script, /^waitfor @Block4/));
  await waitInPage(
      page, () => JSON.parse(gapfill.storeText('P_PLAYER_DATA')).currentLevel === 2, null, 10,
      'level 2 in the store');
}

async function withBrowser(run, {profile = null, server: serverArgs = []} = {}) {
  const server = await startServer(undefined, serverArgs);
  const chromium = await startBrowser([], profile);
  try {
    await run(server, chromium.browser);
  } finally {
    await chromium.stop();
    await server.stop();
  }
}

test('a second tab does not play on the saves, says so, and takes over without losing any', async () => {
  await withBrowser(async (server, browser) => {
    const a = await phonePage(browser);
    await a.page.goto(server.url);
    await inPlay(a.page, 'tab A in play');

    // Tab B, on the same profile, finds A playing: no game, a word and a button.
    const b = await phonePage(browser);
    await b.page.goto(server.url);
    await waitInPage(b.page, () => gapfill.state === 'elsewhere', null, 20, 'tab B to see A playing');
    const said = await inPage(b.page, () => document.getElementById('status').innerText);
    assert.match(said, /open in another tab/);
    assert.match(said, /Play here/);
    assert.ok(!b.seen.requests.some((u) => u.endsWith('gapfill.wasm')), 'tab B did not load the game');

    // A wins level 1; the browser keeps level 2.
    await a.page.bringToFront();
    await winLevel1(a.page);
    assert.equal(await level(a.page), 2);

    // B takes over: A writes its last copy and lets go, then shows what B showed; B goes on at A's
    // level.
    await b.page.bringToFront();
    await b.page.click('#status-action');
    await inPlay(b.page, 'tab B in play after taking over');
    assert.equal(await level(b.page), 2, 'tab B goes on at the level tab A won');
    await waitInPage(a.page, () => gapfill.state === 'elsewhere', null, 20, 'tab A to say B plays now');

    // A third tab finds B playing; once B is closed, a new tab plays at level 2.
    const c = await phonePage(browser);
    await c.page.goto(server.url);
    await waitInPage(c.page, () => gapfill.state === 'elsewhere', null, 20, 'tab C to see B playing');
    await b.page.close();
    // A closed tab lets go of the saves once the browser has ended its page.
    await waitInPage(c.page, () => navigator.locks.query().then((q) => q.held.length === 0), null, 10, 'tab B to let go');
    await c.page.bringToFront();
    await c.page.reload();
    await inPlay(c.page, 'tab C in play once B is gone');
    assert.equal(await level(c.page), 2);
  });
});

test('a win is kept when the browser is killed the moment the win popup shows', async () => {
  const profile = mkdtempSync(path.join(tmpdir(), 'gapfill-killed-'));
  const server = await startServer();
  try {
    const first = await startBrowser([], profile);
    const { page } = await phonePage(first.browser);
    await page.goto(server.url);
    await inPlay(page, 'level 1 in play');
    // Up to the win popup's button, as a player sees it, then the whole browser is killed.
    await playScript(page, loadScript(script, /^tap @NextButton/));
    first.browser.process().kill('SIGKILL');
    await first.stop();

    const again = await startBrowser([], profile);
    try {
      const { page: back } = await phonePage(again.browser);
      await back.goto(server.url);
      await waitInPage(back, () => gapfill.state === 'running' && gapfill.objectPoint('Block4'), null, 60, 'level 2 in play');
      assert.equal(await level(back), 2, 'the won level is kept');
    } finally {
      await again.stop();
    }
  } finally {
    await server.stop();
    rmSync(profile, { recursive: true, force: true });
  }
});

// The profile on a small disk of its own, filled up while the game plays. A file system of its own
// needs root (as CI runs); elsewhere the test says so and is skipped.
test(
    'a full disk: the player is told, the saves wait in memory and are written once there is space',
    async (t) => {
      if (process.getuid?.() !== 0) {
        t.skip('mounting a small disk needs root');
        return;
      }
      const disk = mkdtempSync(path.join(tmpdir(), 'gapfill-disk-'));
      execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=96m', 'tmpfs', disk]);
      // Fills what is left of the disk with a file of its own.
      let fillers = 0;
      const fill = () => {
        try {
          execFileSync(
              'dd', ['if=/dev/zero', `of=${path.join(disk, `filler-${++fillers}`)}`, 'bs=64k', 'count=4000'],
              {stdio: 'ignore'});
        } catch { /* the disk is full: what it is for */
        }
      };
      try {
        await withBrowser(async (server, browser) => {
          const {page, seen} = await phonePage(browser);
          await page.goto(server.url);
          await inPlay(page, 'level 1 in play');
          await waitInPage(
              page, () => navigator.serviceWorker.controller !== null, null, 30,
              'the game kept for offline play');
          // Nothing fits on the disk any more; what the browser frees of it meanwhile is filled again
          // until the copy has failed.
          fill();
          const keepFull = setInterval(fill, 200);
          try {
            await winLevel1(page);
            assert.equal(await level(page), 2, 'the game goes on: its store keeps the win in memory');
            // The copy fails and the player is told (a retry may get through again on what the browser
            // frees after the failure: the notice then goes of itself).
            await waitInPage(
                page, () => gapfillDataFolder.told.includes(gapfillDataFolder.Block.storageFull), null, 20,
                'the copy to fail');
            assert.ok(
                toldPlayer(seen, 'Progress can\'t be saved: the storage is full'),
                seen.console.filter((l) => /gapfill|Told/.test(l)).join('\n'));
          } finally {
            clearInterval(keepFull);
          }

          // Space again: the next try writes the copy, the notice goes, and a reload is at level 2.
          for (let i = 1; i <= fillers; i++) rmSync(path.join(disk, `filler-${i}`));
          await waitInPage(
              page, () => gapfillDataFolder.block === 0, null, 20,
              'the copy written again');
          await waitInPage(
              page, () => gapfill.objectPoint('SaveNotice') === null, null, 10, 'the notice to go');
          await page.reload();
          await waitInPage(
              page,
              () => gapfill.state === 'running' &&
                  (gapfill.objectPoint('Block1') || gapfill.objectPoint('Block4')),
              null, 60, 'the reload in play');
          assert.equal(await level(page), 2, 'the win was kept');
        }, {profile: path.join(disk, 'profile')});
      } finally {
        execFileSync('umount', ['-l', disk]);
        rmSync(disk, {recursive: true, force: true});
      }
    });

test(
    'a browser that keeps no data for the page: the game plays and tells the player nothing is kept',
    async () => {
      // A profile that blocks every site's data, as a player's setting (or some private modes) does.
      const profile = mkdtempSync(path.join(tmpdir(), 'gapfill-refused-'));
      mkdirSync(path.join(profile, 'Default'));
      writeFileSync(
          path.join(profile, 'Default', 'Preferences'),
          JSON.stringify({profile: {default_content_setting_values: {cookies: 2}}}));
      try {
        await withBrowser(async (server, browser) => {
          const {page, seen} = await phonePage(browser);
          await page.goto(server.url);
          await inPlay(page, 'level 1 in play');
          await waitInPage(page, () => gapfill.objectPoint('SaveNotice') !== null, null, 10, 'the notice');
          assert.equal(await inPage(page, () => gapfillDataFolder.block), 3);
          assert.ok(toldPlayer(seen, 'Progress won\'t be kept'));
          assert.deepEqual(seen.errors, []);
        }, {profile});
      } finally {
        rmSync(profile, {recursive: true, force: true});
      }
    });
