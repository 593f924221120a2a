// Plays a headless run's script (the script format of docs/COMMANDS.md) in the page by touch, as a
// player's finger would: the same points, resolved when each command runs, the same waits.
import { readFileSync } from 'node:fs';
import { inPage, sleep, waitInPage } from './harness.js';

// The commands of a script file, up to (not including) the first line `stopAt` matches.
export function loadScript(file, stopAt) {
  const steps = [];
  const lines = readFileSync(file, 'utf8').split('\n');
  for (const [i, raw] of lines.entries()) {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) continue;
    if (stopAt && stopAt.test(line)) break;
    steps.push({ words: line.split(/\s+/), where: `${file}:${i + 1}` });
  }
  return steps;
}

// Reads a point at words[at]: `@Name` or world `x y`; returns [point, next index].
function pointAt(words, at, where) {
  if (words[at]?.startsWith('@')) return [{ name: words[at].slice(1) }, at + 1];
  const x = Number(words[at]), y = Number(words[at + 1]);
  if (!Number.isFinite(x) || !Number.isFinite(y)) throw new Error(`${where}: not a point`);
  return [{ x, y }, at + 2];
}

async function locate(page, point, where) {
  const found = await inPage(page, (p) => (p.name ? gapfill.objectPoint(p.name) : gapfill.worldPoint(p.x, p.y)), point);
  if (!found) throw new Error(`${where}: no active object named '${point.name}'`);
  return found;
}

// A finger goes for a block once it is still: the tutorial's hand moves the block to show the
// way, and the browser's frames do not fall on the exact times of a headless run's frames.
async function stillPoint(page, point, where) {
  if (!point.name) return locate(page, point, where);
  let last = null, still = 0;
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    const at = await locate(page, point, where);
    still = last && Math.abs(at.x - last.x) < 0.5 && Math.abs(at.y - last.y) < 0.5 ? still + 1 : 0;
    if (still >= 3) return at;
    last = at;
    await sleep(50);
  }
  throw new Error(`${where}: '${point.name}' never came to rest`);
}

async function touch(cdp, type, at) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

export async function playScript(page, steps) {
  const cdp = await page.createCDPSession();
  try {
    for (const { words, where } of steps) {
      const [op] = words;
      if (op === 'wait') {
        // Game time, as in a headless run: a slow frame in the browser does not cut the wait short.
        const until = (await inPage(page, () => gapfill.gameTime())) + Number(words[1]);
        await waitInPage(page, (t) => gapfill.gameTime() >= t, until, Number(words[1]) * 10 + 10, `${where}: the wait`);
      } else if (op === 'waitfor') {
        const name = words[1].slice(1);
        await waitInPage(page, (n) => gapfill.objectPoint(n), name, Number(words[2] ?? 30), `${where}: @${name}`);
      } else if (op === 'tap') {
        const at = await locate(page, pointAt(words, 1, where)[0], where);
        await touch(cdp, 'touchStart', at);
        await sleep(1000 / 60);
        await touch(cdp, 'touchEnd', at);
      } else if (op === 'drag') {
        const [from, next] = pointAt(words, 1, where);
        const [to, last] = pointAt(words, next, where);
        const seconds = words[last] !== undefined ? Number(words[last]) : 0.3;
        const a = await stillPoint(page, from, where), b = await locate(page, to, where);
        await touch(cdp, 'touchStart', a);
        const steps = Math.max(1, Math.round(seconds * 60));
        const start = Date.now();
        for (let i = 1; i <= steps; i++) {
          const t = i / steps;
          await touch(cdp, 'touchMove', { x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t });
          const due = start + t * seconds * 1000;
          if (due > Date.now()) await sleep(due - Date.now());
        }
        await touch(cdp, 'touchEnd', b);
      } else {
        throw new Error(`${where}: '${op}' is not played in the browser`);
      }
    }
  } finally {
    await cdp.detach().catch(() => {});
  }
}
