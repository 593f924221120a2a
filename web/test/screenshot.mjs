// docs/WEB.md's picture of the game in a phone's viewport: level 1 once its blocks are in, at 390x844.
//   node web/test/screenshot.mjs docs/screenshots/web-phone.png      (after make web)
import { phone, phonePage, startBrowser, startServer, waitInPage } from './harness.js';
import { playScript } from './touchScript.js';

const out = process.argv[2];
if (!out) throw new Error('usage: node web/test/screenshot.mjs OUT.png');
const server = await startServer();
const chromium = await startBrowser();
try {
  const { page } = await phonePage(chromium.browser);
  await page.setViewport({ ...phone, deviceScaleFactor: 1 });
  await page.goto(server.url, { waitUntil: 'load' });
  await waitInPage(page, () => gapfill.objectPoint('Block1'), null, 60, 'level 1 in play');
  await playScript(page, [{ words: ['wait', '6'], where: 'the slide-in' }]);
  await page.screenshot({ path: out });
} finally {
  await chromium.stop();
  await server.stop();
}
