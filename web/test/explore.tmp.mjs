import { buildDir, phonePage, startBrowser, waitInPage, sleep, root } from './harness.js';
import { loadScript, playScript } from './touchScript.js';
import { start } from '/tmp/i18b/testserver.mjs';
import path from 'node:path';
const server = await start(buildDir, { show_inter_at_level: 1, interstitial_time_gap: 0, rw_inter_time_gap: 0 });
const chromium = await startBrowser();
try {
  const { page, seen } = await phonePage(chromium.browser);
  await page.evaluateOnNewDocument(() => {
    window.__vibrations = [];
    navigator.vibrate = (p) => { window.__vibrations.push(p); return true; };
    const Real = window.AudioContext;
    window.__audio = [];
    window.AudioContext = window.webkitAudioContext = function (...a) { const c = new Real(...a); window.__audio.push(c); return c; };
  });
  await page.goto(server.url + '?analytics-url=' + encodeURIComponent(server.url + 'collect'), { waitUntil: 'load' });
  await waitInPage(page, () => gapfill.state !== 'loading' && gapfill.state, null, 60, 'start');
  await waitInPage(page, () => gapfill.objectPoint('Block1'), null, 60, 'level');
  console.log('audio before', await page.evaluate(() => window.__audio.map((c) => c.state)));
  const script = path.join(root, 'tests', 'app', 'scripts', 'two_levels.script');
  const steps = loadScript(script, /^tap @NextButton/);
  await playScript(page, steps.slice(0, 3));
  console.log('audio after first drag', await page.evaluate(() => window.__audio.map((c) => c.state)));
  console.log('vib', await page.evaluate(() => window.__vibrations));
  await playScript(page, steps.slice(3));
  console.log('vib', await page.evaluate(() => window.__vibrations));
  // visibility
  const t0 = await page.evaluate(() => gapfill.gameTime());
  const other = await chromium.browser.newPage();
  await other.bringToFront();
  await sleep(300);
  console.log('vis', await page.evaluate(() => document.visibilityState));
  const t1 = await page.evaluate(() => gapfill.gameTime());
  await sleep(2000);
  const t2 = await page.evaluate(() => gapfill.gameTime());
  await page.bringToFront();
  await sleep(1000);
  const t3 = await page.evaluate(() => gapfill.gameTime());
  console.log('times', t0, t1, t2, t3, await page.evaluate(() => document.visibilityState));
  await playScript(page, [{ words: ['tap', '@NextButton'], where: 'x' }]);
  await sleep(4000);
  await page.screenshot({ path: '/tmp/i18b/after-next.png' });
  await sleep(8000);
  console.log('requests', server.requests.filter((r) => !r.includes('.js') ));
  console.log('batches', JSON.stringify(server.batches.map((b) => b.events.map((e) => [e.sequence, e.name]))));
  console.log('outside', seen.requests.filter((u) => !u.startsWith(server.url)));
  console.log('log', (await page.evaluate(() => gapfill.log)).filter(l=>/Remote|Analytic|sound|audio|Warn|Error/i.test(l)).slice(0,30));
} finally { await chromium.stop(); await server.stop(); }
