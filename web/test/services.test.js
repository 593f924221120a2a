// What the game does with the browser around it, on a phone's viewport: its sound starts on the
// first touch and not before, it vibrates through the vibration API, a hidden tab stops its clock,
// a served remote configuration changes what the player sees, its analytics reach the configured
// address once each, and it calls nothing outside the page's origin.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, colourAround, inPage, phone, phonePage, root, sleep, startBrowser, waitInPage } from './harness.js';
import { loadScript, playScript } from './touchScript.js';

// An interstitial after every level from the first (the game's own default starts them at level 2,
// twenty seconds apart), so the win's Next button opens one.
const CONFIG = { show_inter_at_level: 1, interstitial_time_gap: 0, rw_inter_time_gap: 0 };

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };

// The page's origin as a deployment would run it: the build's files with the isolation headers,
// the remote configuration at config.json, and an analytics collector at /collect that refuses its
// first batch (the game must send those events again, and each accepted event only once), or with
// `firstPost` 'hang' never answers it.
function servicesServer(firstPost = 'refuse') {
  const got = { config: 0, posts: [], accepted: [] };
  const isolation = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin', 'Cache-Control': 'no-cache' };
  const answer = (res, status, type, body) => {
    res.writeHead(status, { ...isolation, 'Content-Type': type });
    res.end(body);
  };
  const server = http.createServer((req, res) => {
    const { pathname } = new URL(req.url, 'http://page');
    if (pathname === '/collect' && req.method === 'POST') {
      let body = '';
      req.on('data', (chunk) => { body += chunk; });
      req.on('end', () => {
        got.posts.push({ type: req.headers['content-type'], body });
        if (got.posts.length === 1) return firstPost === 'hang' ? undefined : answer(res, 503, 'text/plain', 'busy');
        got.accepted.push(JSON.parse(body));
        answer(res, 200, 'application/json', '');  // an empty 2xx takes the whole batch
      });
      return;
    }
    if (pathname === '/config.json') {
      got.config++;
      return answer(res, 200, 'application/json', JSON.stringify(CONFIG));
    }
    const file = path.join(buildDir, path.normalize(pathname === '/' ? '/index.html' : pathname));
    readFile(file)
      .then((data) => answer(res, 200, TYPES[path.extname(file)] ?? 'application/octet-stream', data))
      .catch(() => answer(res, 404, 'text/plain', 'not found'));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    got,
    stop: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
  })));
}

let server, chromium, page, seen;

before(async () => {
  server = await servicesServer();
  chromium = await startBrowser();
  ({ page, seen } = await phonePage(chromium.browser));
  // Before the page's own scripts: keep the vibrations asked for and every audio context made.
  await page.evaluateOnNewDocument(() => {
    window.testSeen = { vibrations: [], audio: [] };
    const vibrate = navigator.vibrate?.bind(navigator);
    navigator.vibrate = (pattern) => { testSeen.vibrations.push(pattern); return vibrate ? vibrate(pattern) : true; };
    const Real = window.AudioContext;
    window.AudioContext = function (...args) {
      const context = new Real(...args);
      testSeen.audio.push(context);
      return context;
    };
  });
});

after(async () => {
  if (page && process.exitCode) await page.screenshot({ path: path.join(root, 'build', 'web-test-services-last.png') }).catch(() => {});
  await chromium?.stop();
  await server?.stop();
});

const audioStates = () => inPage(page, () => testSeen.audio.map((c) => c.state));
const gameTime = () => inPage(page, () => gapfill.gameTime());
const uploaded = () => server.got.accepted.flatMap((batch) => batch.events.map((e) => ({ ...e, service: batch.service })));

test('sound, vibration, a hidden tab, remote configuration and analytics in the browser', async () => {
  // The analytics address as a path of the page's origin; a configuration address elsewhere,
  // which a link must not be able to give the game (it keeps the page's own config.json).
  await page.goto(`${server.url}?analytics-url=/collect&config-url=${encodeURIComponent('http://elsewhere.test/config.json')}`,
    { waitUntil: 'load' });
  await waitInPage(page, () => gapfill.objectPoint('Block1'), null, 60, 'level 1 in play');
  assert.equal(await inPage(page, () => gapfill.state), 'running', seen.errors.join('; '));

  // The browser lets sound start only from a touch: until then the game makes no audio (making it
  // is a long task of the page's thread, kept out of the start).
  assert.deepEqual(await audioStates(), [], 'no sound made before the first touch');

  const script = path.join(root, 'tests', 'app', 'scripts', 'two_levels.script');
  const toWin = loadScript(script, /^tap @NextButton/);
  const firstDrag = toWin.findIndex((s) => s.words[0] === 'drag') + 1;
  await playScript(page, toWin.slice(0, firstDrag));
  await waitInPage(page, () => testSeen.audio.some((c) => c.state === 'running'), null, 5, 'the sound running after the first touch');

  await playScript(page, toWin.slice(firstDrag));
  const vibrations = await inPage(page, () => testSeen.vibrations);
  assert.ok(vibrations.length > 0 && vibrations.every((ms) => ms > 0), `the drops and the win vibrate (saw ${JSON.stringify(vibrations)})`);

  // A hidden tab (another one in front) stops the game's clock; back in front it goes on from
  // where it stopped, without the time it was away.
  const other = await chromium.browser.newPage();
  await other.bringToFront();
  await waitInPage(page, () => document.visibilityState === 'hidden', null, 5, 'the tab hidden');
  const hiddenAt = await gameTime();
  await sleep(1500);
  assert.equal(await gameTime(), hiddenAt, 'the clock stands while the tab is hidden');
  const back = Date.now();
  await page.bringToFront();
  await other.close();
  await waitInPage(page, (t) => gapfill.gameTime() > t, hiddenAt, 5, 'the clock going again');
  const ran = (await gameTime()) - hiddenAt;
  assert.ok(ran < (Date.now() - back) / 1000 + 0.2, `only the time in front counts (${ran.toFixed(2)} s)`);

  // The served configuration has the interstitial open on level 1's Next: the ad's blue card
  // fills the middle of the screen where level 2 would be (looked at below its picture).
  assert.ok(server.got.config >= 1, 'the configuration was fetched from the page\'s origin');
  assert.ok(seen.console.some((line) => /config-url ignored: http:\/\/elsewhere\.test/.test(line)), 'the page says why');
  await playScript(page, [{ words: ['tap', '@NextButton'], where: 'the win popup' }]);
  const isAdBlue = ([r, g, b]) => b > r + 60 && b > g + 20;
  const middle = async () => colourAround(page, await page.screenshot({ encoding: 'base64' }), { x: phone.width / 2, y: phone.height * 0.62 }, 8);
  let colour = await middle();
  for (const until = Date.now() + 5000; !isAdBlue(colour) && Date.now() < until; colour = await middle()) await sleep(250);
  assert.ok(isAdBlue(colour), `the interstitial is on the screen (saw ${colour})`);

  // Analytics: the level's events and the interstitial reach the collector, the refused first
  // batch among them, as JSON, and no event is taken twice.
  const end = Date.now() + 20000;
  const want = ['level_start', 'level_end', 'show_interstitial'];
  while (!want.every((name) => uploaded().some((e) => e.name === name)) && Date.now() < end) await sleep(200);
  const events = uploaded();
  assert.deepEqual(want.filter((name) => !events.some((e) => e.name === name)), [], 'events not uploaded');
  const refused = JSON.parse(server.got.posts[0].body);
  for (const e of refused.events) {
    assert.ok(events.some((u) => u.service === refused.service && u.sequence === e.sequence), `the refused event ${e.name} sent again`);
  }
  const keys = events.map((e) => `${e.service}/${e.sequence}`);
  assert.equal(new Set(keys).size, keys.length, 'each event accepted once');
  assert.ok(server.got.posts.every((p) => p.type === 'application/json'));
  assert.equal(new Set(server.got.accepted.map((b) => b.installation_id)).size, 1, 'one installation');

  // Nothing went anywhere but the page's origin.
  const origin = new URL(server.url).origin;
  assert.deepEqual(seen.requests.filter((u) => !u.startsWith(origin + '/') && !u.startsWith('data:')), []);
});

// A tab closed with the game in sight takes the uploader's thread with it: what waits must still
// go, in the post the browser makes once the page is gone. The collector holds the uploader's first
// post unanswered, so the uploader cannot post again before the close: a post after it is the
// page's last one.
test('a tab closed with the game in sight posts what waits as it goes', async () => {
  const collector = await servicesServer('hang');
  try {
    const { page: closing } = await phonePage(chromium.browser);
    await closing.goto(`${collector.url}?analytics-url=/collect`, { waitUntil: 'load' });
    await waitInPage(closing, () => gapfill.objectPoint('Block1'), null, 60, 'level 1 in play');
    for (const until = Date.now() + 20000; collector.got.posts.length === 0 && Date.now() < until;) await sleep(100);
    assert.equal(collector.got.posts.length, 1, 'the uploader posted, and waits for an answer');
    const held = JSON.parse(collector.got.posts[0].body);
    await closing.close();
    for (const until = Date.now() + 10000; collector.got.accepted.length === 0 && Date.now() < until;) await sleep(100);
    assert.equal(collector.got.accepted.length, 1, 'one post as the page went');
    const [last] = collector.got.accepted;
    assert.equal(last.installation_id, held.installation_id);
    assert.equal(collector.got.posts[1].type, collector.got.posts[0].type, 'the uploads\' own format');
    const sequences = last.events.map((e) => e.sequence);
    assert.ok(held.events.every((e) => sequences.includes(e.sequence)), 'what the held post carried, nothing marked sent');
    assert.ok(last.events.some((e) => e.name === 'level_start'), last.events.map((e) => e.name).join(', '));
  } finally {
    await collector.stop();
  }
});
