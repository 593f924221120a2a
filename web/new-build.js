// A new build of the game, from its deployment to the player's screen. The service worker (sw.js)
// keeps the files of the build a page runs. At every visit the page asks the browser to look at
// sw.js again (registration.update()); a new one is installed beside the running build and kept
// waiting, so a game in play never has its files changed under it. The waiting build is started
// (the worker told to take over, the page loaded again under it):
//  - at the page's start, before the game loads, when one waits from an earlier visit;
//  - as soon as it is installed, when the player has not touched the game yet;
//  - else when the player takes the offer the page shows between levels (on a level's end, the
//    level's progress written first); or at the next visit.
// Chrome runs that check as work that waits for the browser's own start-up to end: a browser opened
// straight into the game (its first tab, busy drawing every frame) checks about a minute in, and the
// new build is then offered between levels or started at the next visit.
'use strict';
(function() {
// How far the page is with a new build: no service worker; asking the browser; none newer than
// the running one; one being installed; one installed and waiting to be started; starting it (the
// page is about to load again); the check failed (offline, the server did not answer).
const Phase = {
  none: 'none',
  checking: 'checking',
  latest: 'latest',
  installing: 'installing',
  ready: 'ready',
  starting: 'starting',
  failed: 'failed',
};
const BETWEEN_LEVELS_POLL_MS = 500;

const newBuild = {
  Phase,
  phase: Phase.none,
};
window.gapfillNewBuild = newBuild;

// What the page tells it (web/shell.js): whether the player has touched the game; whether the game
// is between levels; show(shown, take) the offer or take it away; and what to write before the page
// loads again (resolves once written).
let hooks = null;
let offering = null;  // the poll that shows the offer between levels

function set(phase) { newBuild.phase = phase; }

// The waiting build takes over and the page loads again under it. A page that a new build already
// controls (another tab started it) only loads again.
async function start(registration) {
  if (newBuild.phase === Phase.starting) return;
  set(Phase.starting);
  clearInterval(offering);
  if (hooks) hooks.show(false);
  const waiting = registration.waiting;
  if (waiting) {
    const active = new Promise(
        (resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, {once: true}));
    waiting.postMessage('start');
    await active;
  }
  if (hooks) await hooks.beforeReload().catch((err) => console.warn('gapfill: ' + err));
  location.reload();
}

// A new build is installed: started now if the player has not touched the game, else offered
// whenever the game is between levels.
function ready(registration) {
  if (newBuild.phase === Phase.ready || newBuild.phase === Phase.starting) return;
  set(Phase.ready);
  if (!hooks.touched()) {
    start(registration);
    return;
  }
  let shown = false;
  offering = setInterval(() => {
    const between = hooks.betweenLevels();
    if (between !== shown) hooks.show(between, () => start(registration));
    shown = between;
  }, BETWEEN_LEVELS_POLL_MS);
}

function installing(registration) {
  const worker = registration.installing;
  if (!worker || newBuild.phase === Phase.installing) return;
  set(Phase.installing);
  worker.addEventListener('statechange', () => {
    if (worker.state === 'installed')
      ready(registration);
    else if (worker.state === 'redundant' && newBuild.phase === Phase.installing)
      set(Phase.failed);
  });
}

// At the page's start, before the game loads: a build that waits from an earlier visit is started
// (resolves true: the page loads again), else resolves false.
// Keeps the game for offline play (a first visit's registration).
newBuild.keep = () => navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'});

newBuild.startWaiting = async () => {
  if (!('serviceWorker' in navigator) || !navigator.serviceWorker.controller) return false;
  const registration = await navigator.serviceWorker.getRegistration().catch(() => null);
  if (!registration || !registration.waiting) return false;
  start(registration);
  return true;
};

// Once the game is in front: a first visit keeps the game for offline play; a return visit asks
// for a new build.
newBuild.watch = async (pageHooks) => {
  hooks = pageHooks;
  if (!('serviceWorker' in navigator) || !isSecureContext) return;
  // A return visit asks its registration (register() again would wait behind the browser's own
  // check, for as long as that waits).
  const known = await navigator.serviceWorker.getRegistration();
  const registration = known || (await newBuild.keep());
  // A build installed beside an active one is a new one (a first visit's own install is not).
  registration.addEventListener('updatefound', () => {
    if (registration.active) installing(registration);
  });
  // Another tab started a new build: this page runs the one before it.
  let controller = navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    const before = controller;
    controller = navigator.serviceWorker.controller;
    if (before) ready(registration);
  });
  if (!known) {
    set(Phase.latest);
    return;
  }
  if (registration.waiting) {
    ready(registration);
    return;
  }
  if (registration.installing) {
    installing(registration);
    return;
  }
  set(Phase.checking);
  try {
    await registration.update();
  } catch (err) {
    if (newBuild.phase === Phase.checking) set(Phase.failed);
    throw err;
  }
  if (newBuild.phase === Phase.checking) {
    if (registration.installing)
      installing(registration);
    else
      set(Phase.latest);
  }
};
})();
