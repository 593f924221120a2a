// The page's side of the game: hands the canvas and the settings to the compiled game, keeps the
// store's folder in the browser (IndexedDB), and installs the service worker that lets the game
// start offline. (The game's sound back end starts the sound on the first touch, as browsers require.)
'use strict';
(function () {
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const DATA_DIR = '/gapfill';

  // What the page was told, for a look from outside (the browser tests read it too), and when
  // (performance.now()) the game's main began and its first frame was presented.
  const page = (window.gapfill = { state: 'loading', log: [], syncs: 0, syncErrors: 0, times: {} });

  // Points of the running game in the page's CSS pixels (null when not there), its clock in
  // seconds of game time, and the store's text.
  const at = (ptr) => (ptr ? { x: HEAPF32[ptr >> 2], y: HEAPF32[(ptr >> 2) + 1] } : null);
  page.objectPoint = (name) => at(Module.ccall('gapfill_object_point', 'number', ['string'], [name]));
  page.worldPoint = (x, y) => at(Module.ccall('gapfill_world_point', 'number', ['number', 'number'], [x, y]));
  page.gameTime = () => Module.ccall('gapfill_game_time', 'number', [], []);
  page.storeText = (key) => Module.ccall('gapfill_store_text', 'string', ['string'], [key]);

  function show(text, isError) {
    status.textContent = text;
    status.className = isError ? 'error' : '';
    status.style.display = text ? 'block' : 'none';
  }

  // The game's own options as the query string gives them (?config-url=...&analytics-url=...);
  // the remote configuration is fetched from the page's own origin unless one is given.
  function argumentsFromQuery() {
    const query = new URLSearchParams(location.search);
    // A service's address, resolved against the page. Anyone can send a player a link, so a link
    // names only addresses of the page's own origin: it cannot have the game take its settings
    // from, or send the player's events to, another site.
    const ownAddress = (name) => {
      const given = query.get(name);
      if (!given) return null;
      let url = null;
      try { url = new URL(given, location.href); } catch (e) { /* not an address: said below */ }
      if (url && url.origin === location.origin) return url.href;
      console.warn(`gapfill: ${name} ignored: ${given} is not an address of ${location.origin}`);
      return null;
    };
    const args = ['--data-dir', DATA_DIR];
    args.push('--config-url', ownAddress('config-url') || new URL('config.json', location.href).href);
    const analytics = ownAddress('analytics-url');
    if (analytics) args.push('--analytics-url', analytics);
    const network = query.get('network');
    if (network === 'on' || network === 'off') args.push('--network', network);
    if (query.has('verbose')) args.push('--verbose');  // every log line in the console
    const seed = query.get('seed');
    if (seed && /^\d+$/.test(seed)) args.push('--seed', seed);
    return args;
  }

  // Writes the in-memory folder to IndexedDB. Called after every flush of the store; a sync asked
  // for while one runs is made once that one ends, so the last flush always reaches the disk.
  let syncing = false, again = false;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) { page.syncErrors++; console.error('gapfill: saving to the browser failed: ' + (err.errno !== undefined ? 'errno ' + err.errno : err)); }
      else page.syncs++;
      if (again) { again = false; sync(); }
    });
  }

  function mountData() {
    FS.mkdir(DATA_DIR);
    FS.mount(IDBFS, {}, DATA_DIR);
    Module.addRunDependency('gapfill-data');
    FS.syncfs(true, (err) => {
      if (err) console.error('gapfill: the saved game could not be read: ' + err);
      Module.removeRunDependency('gapfill-data');
    });
  }

  function told(text) {
    page.log.push(text);
    if (page.times.firstFrame === undefined && text.includes('First frame presented')) page.times.firstFrame = performance.now();
  }

  window.Module = {
    canvas,
    arguments: argumentsFromQuery(),
    // The saved game is read from IndexedDB as soon as the game's script has run, while its
    // WebAssembly compiles; main waits for it.
    preInit: [mountData],
    print(text) { told(text); console.log(text); },
    printErr(text) { told(text); console.warn(text); },
    onRuntimeInitialized() { page.times.main = performance.now(); page.state = 'running'; show(''); },
    onAbort(what) { page.state = 'error'; show('The game stopped: ' + what, true); },
    gapfillSync: sync,
  };

  window.addEventListener('error', (e) => {
    if (page.state !== 'running') { page.state = 'error'; show('The game could not start: ' + e.message, true); }
  });
  // A tab going away keeps what the store wrote last.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && page.state === 'running') sync();
  });
  // A long press or a double tap would otherwise select, magnify or open a menu.
  for (const e of ['touchmove', 'gesturestart', 'dblclick', 'selectstart']) {
    document.addEventListener(e, (ev) => ev.preventDefault(), { passive: false });
  }

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((err) => console.warn('gapfill: no offline play: ' + err));
  }
  // The game's threads share memory, which a browser gives only to a cross-origin isolated page
  // from a secure origin (https, or localhost).
  if (window.crossOriginIsolated) {
    // The WebAssembly is fetched and compiled while the game's script loads, which would ask for
    // it only once it runs (a server that does not say application/wasm gets it compiled whole).
    const wasm = () => fetch('gapfill.wasm', { credentials: 'same-origin' });
    const compiled = WebAssembly.compileStreaming(wasm()).catch(() => wasm().then((r) => {
      if (!r.ok) throw new Error(`gapfill.wasm: HTTP ${r.status}`);
      return r.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
    Module.instantiateWasm = (imports, receive) => {
      compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((err) => { page.state = 'error'; show('The game could not start: ' + err, true); });
      return {};  // the exports come through receive
    };
    const game = document.createElement('script');
    game.src = 'gapfill.js';
    game.async = true;
    document.body.appendChild(game);
  } else if (window.isSecureContext) {
    page.state = 'error';
    show('The server must send the cross-origin isolation headers (web/serve.py does).', true);
  } else {
    // Plain http from another machine, as a phone on the same network sees it: say how to get here.
    const port = location.port || '80';
    page.state = 'error';
    show(`The game cannot start from ${location.origin}: a browser runs it only from an https:// address ` +
      `or from http://localhost. Open it over https, or connect an Android phone by USB, run ` +
      `"adb reverse tcp:${port} tcp:${port}" on the computer and open http://localhost:${port}/ here.`, true);
  }
})();
