import puppeteer from 'puppeteer-core';
import { sleep } from './harness.js';
const port = process.argv[2];
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-background-networking', '--user-data-dir=/tmp/chprof6-' + port + Date.now()] });
const page = await browser.newPage();
page.on('console', (m) => console.log('console:', m.text().slice(0, 200)));
await page.goto(`http://127.0.0.1:${port}/?verbose`).catch((e) => console.log('goto', e.message));
for (let i = 0; i < 6; i++) { await sleep(1000); console.log(i, await page.evaluate(() => gapfill.state).catch((e) => e.message)); }
await browser.close();
