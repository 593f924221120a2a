// One tab at a time plays on the saves, as one process at a time on the desktop's data folder: two
// would each write their own copy over the other's. The tab that plays holds a lock of the browser's
// (released when the tab goes). Another tab says the game is open elsewhere, and can take over: it
// asks the playing tab to hand over, which writes its last copy, lets go and shows what the other
// tab showed; a tab that does not answer (frozen, hung) has the lock taken from it.
'use strict';
(function() {
const LOCK = 'gapfill-saves';
const ANSWER_MS = 4000;  // how long a tab asked to hand over may take before the lock is taken

const tab = {
  onHandOver: null
};  // onHandOver(): resolves once the saves are handed over
window.gapfillOneTab = tab;

const channel = 'BroadcastChannel' in window ? new BroadcastChannel(LOCK) : null;
let release = null;  // lets go of the held lock

// Holds the lock from `granted` until released, and hands over when asked or when the lock is
// taken away. `lost()` is told once the saves belong to another tab.
function hold(options, lost) {
  return new Promise((resolve, reject) => {
    navigator.locks
        .request(
            LOCK, options,
            (lock) => {
              if (!lock) {
                resolve(false);
                return undefined;
              }
              resolve(true);
              return new Promise((letGo) => {
                release = letGo;
              });
            })
        .then(
            () => {
              if (release) {
                release = null;
                lost();
              }
            },
            (error) => {
              // Taken by a tab that would not wait (or a request given up).
              if (release) {
                release = null;
                lost();
                return;
              }
              reject(error);
            });
  });
}

async function handOver(lost) {
  if (tab.onHandOver) await tab.onHandOver();
  if (release) {
    const letGo = release;
    release = null;
    letGo();
  }
  lost();
}

// The playing tab hands over when another asks.
function listen(lost) {
  if (channel)
    channel.onmessage = (e) => {
      if (e.data === 'hand-over' && release) handOver(lost);
    };
}

// Resolves true when this tab may play (the lock is held, or the browser has no locks: a page
// that is not a secure one, or one the browser keeps no data for, whose saves are its own
// tab's), false when another tab plays.
tab.claim = async (lost) => {
  if (!navigator.locks) return true;
  const mine = await hold({ifAvailable: true}, lost).catch((error) => {
    console.warn('gapfill: this tab cannot tell whether another plays (' + error + ')');
    return true;
  });
  if (mine) listen(lost);
  return mine;
};

// Takes over from the tab that plays: asks it to hand over, and takes the lock if it does not
// within a few seconds.
tab.takeOver = async (lost) => {
  if (channel) channel.postMessage('hand-over');
  const asked = new AbortController();
  const timer = setTimeout(() => asked.abort(), ANSWER_MS);
  let mine = await hold({signal: asked.signal}, lost).catch(() => false);
  clearTimeout(timer);
  if (!mine) mine = await hold({steal: true}, lost);
  listen(lost);
  return mine;
};
})();
