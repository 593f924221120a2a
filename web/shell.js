// The page's side of the game: makes sure this tab may play on the saves (one-tab.js) and that the
// browser gives the game's threads their shared memory, then hands the canvas and the settings to
// the compiled game, keeps its data folder in the browser (data-folder.js), and keeps the service
// worker that lets the game start offline and brings a new build (new-build.js). (The game's sound
// back end starts the sound on the first touch, as browsers require.)
'use strict';
(function () {
  const status = document.getElementById('status');
  const statusText = document.getElementById('status-text');
  const action = document.getElementById('status-action');
  const canvas = document.getElementById('canvas');
  const folder = window.gapfillDataFolder;
  const tab = window.gapfillOneTab;
  const newBuild = window.gapfillNewBuild;
  // The build, as web_assemble.py wrote it in (the service worker carries the same).
  const BUILD = '@GAPFILL_BUILD_VERSION@';

  // What the page was told, for a look from outside (the browser tests read it too), and when
  // (performance.now()) the game's main began and its first frame was presented.
  const page = (window.gapfill = {
    build: BUILD,
    state: 'loading',
    log: [],
    times: {}
  });

  // Points of the running game in the page's CSS pixels (null when not there), its clock in
  // seconds of game time, and the store's text.
  const at = (ptr) => (ptr ? { x: HEAPF32[ptr >> 2], y: HEAPF32[(ptr >> 2) + 1] } : null);
  page.objectPoint = (name) => at(Module.ccall('gapfill_object_point', 'number', ['string'], [name]));
  page.worldPoint = (x, y) => at(Module.ccall('gapfill_world_point', 'number', ['number', 'number'], [x, y]));
  page.gameTime = () => Module.ccall('gapfill_game_time', 'number', [], []);
  page.storeText = (key) => Module.ccall('gapfill_store_text', 'string', ['string'], [key]);

  // The page's own word, with a button when there is something the player can do.
  // An offer is a bar of its own at the top, over the game in play and apart from its art and ads.
  function show(text, {error = false, button = null, offer = false} = {}) {
    statusText.textContent = text;
    status.className = error ? 'error' : offer ? 'offer' : '';
    status.hidden = !text;
    action.hidden = !button;
    if (button) {
      action.textContent = button.label;
      action.onclick = () => {
        action.hidden = true;
        button.run();
      };
    }
  }
  function fail(text) {
    page.state = 'error';
    show(text, {error: true});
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
    const args = ['--data-dir', folder.path];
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

  function told(text) {
    page.log.push(text);
    // Said with ?verbose: the moment the frame was presented, for the benchmark.
    if (page.times.firstFrame === undefined && text.includes('First frame presented'))
      page.times.firstFrame = performance.now();
  }

  // The game, once this tab may play: its script and WebAssembly, fetched and compiled at once
  // (the script would ask for the WebAssembly only once it runs; a server that does not say
  // application/wasm gets it compiled whole).
  function startGame() {
    page.state = 'loading';
    show('Loading…');
    window.Module = {
      canvas,
      arguments: argumentsFromQuery(),
      // The saved game is read from the browser as soon as the game's script has run, while its
      // WebAssembly compiles; main waits for it.
      preInit: [() => {
        Module.addRunDependency('gapfill-data');
        folder.restore()
            .catch((err) => console.error('gapfill: the saved game could not be read: ' + err))
            .finally(() => Module.removeRunDependency('gapfill-data'));
      }],
      print(text) {
        told(text);
        console.log(text);
      },
      printErr(text) {
        told(text);
        console.warn(text);
      },
      onRuntimeInitialized() {
        page.times.main = performance.now();
        page.state = 'running';
        show('');
      },
      onFirstFrame() {
        page.times.firstFrame ??= performance.now();
        performance.mark('gapfill-first-frame');  // for Lighthouse's run (make web-lighthouse)
        afterFirstFrame();
      },
      onAbort(what) { fail('The game stopped: ' + what); },
      gapfillSync: () => {
        folder.save();
      },
      gapfillCopyBlock: () => folder.block,
    };
    folder.onBlock = (block) => {
      if (page.state === 'running') Module.ccall('gapfill_data_folder_copied', null, ['number'], [block]);
    };
    const wasm = () => fetch('gapfill.wasm', {credentials: 'same-origin'});
    const compiled = WebAssembly.compileStreaming(wasm()).catch(
        () => wasm()
                  .then((r) => {
                    if (!r.ok) throw new Error(`gapfill.wasm: HTTP ${r.status}`);
                    return r.arrayBuffer();
                  })
                  .then((bytes) => WebAssembly.compile(bytes)));
    Module.instantiateWasm = (imports, receive) => {
      compiled
          .then(
              (module) =>
                  WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .catch((err) => fail('The game could not start: ' + err));
      return {};  // the exports come through receive
    };
    const game = document.createElement('script');
    game.src = 'gapfill.js';
    game.async = true;
    document.body.appendChild(game);
  }

  // Another tab plays on the saves now: this one shows what a second tab shows (a reload ends
  // this one's game and its threads; the saves were copied before the other tab got them).
  function lostSaves() {
    page.state = 'elsewhere';
    location.reload();
  }

  // Before handing over: what the store holds goes to the folder, and the folder to the browser.
  tab.onHandOver = async () => {
    if (page.state === 'running') Module.ccall('gapfill_store_flush', null, [], []);
    await folder.handOver();
  };

  function openElsewhere() {
    page.state = 'elsewhere';
    show(
        'gapfill is open in another tab or window, playing there. Only one can play on your progress at a time.',
        {
          button: {
            label: 'Play here',
            run: () => {
              show('Loading…');
              tab.takeOver(lostSaves).then(play);
            }
          },
        });
  }

  // A new build is found after the first frame (its downloads do not compete with the game's own);
  // one found before the player has touched the game is started at once, else offered between
  // levels (the win popup is up), with what the store holds written first.
  let touched = false;
  window.addEventListener('pointerdown', () => {
    touched = true;
  }, {capture: true, once: true});
  const written = () => {
    if (page.state !== 'running') return Promise.resolve();
    Module.ccall('gapfill_store_flush', null, [], []);
    return folder.save();
  };
  function afterFirstFrame() {
    newBuild
        .watch({
          touched: () => touched,
          betweenLevels: () => page.state === 'running' && page.objectPoint('NextButton') !== null,
          show: (shown, take) => show(
              shown ? 'A new version of gapfill is ready.' : '',
              {button: shown ? {label: 'Update now', run: take} : null, offer: true}),
          beforeReload: written,
        })
        .catch((err) => console.warn('gapfill: no offline play or update: ' + err));
  }

  // This tab may play: a new build that waits from an earlier visit is started first.
  async function play() {
    if (!(await newBuild.startWaiting())) startGame();
  }

  // Served without the cross-origin isolation headers (as most static hosting serves files): the
  // service worker adds them, and the page starts again under it, once. Without a service worker
  // (a page that is not a secure one, or a browser that has none) the game cannot start.
  const once = {
    // the page's tab remembers the start again (none where the browser keeps nothing)
    get() {
      try {
        return sessionStorage.getItem('gapfill-isolating');
      } catch (e) {
        return '1';
      }
    },
    set(on) {
      try {
        if (on)
          sessionStorage.setItem('gapfill-isolating', '1');
        else
          sessionStorage.removeItem('gapfill-isolating');
      } catch (e) { /* nothing kept */
      }
    },
  };
  async function isolate() {
    if (!('serviceWorker' in navigator) || once.get()) return false;
    show('Getting the game ready…');
    await newBuild.keep();
    // Once it is active, a page loaded again is its (a first visit's, or one loaded past it, as a
    // hard reload does).
    await navigator.serviceWorker.ready;
    once.set(true);
    location.reload();
    return true;
  }

  window.addEventListener('error', (e) => {
    if (page.state === 'loading') fail('The game could not start: ' + e.message);
  });
  // A tab going away keeps what the store wrote last.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && page.state === 'running') folder.save();
  });
  // A tab closed with the game in sight: the analytics that wait go in a post the browser makes once
  // the page is gone (src/sdk/BrowserPageLeaving.cpp; nothing is marked sent by it).
  window.addEventListener('pagehide', () => {
    if (page.state === 'running') Module.ccall('gapfill_page_leaving', null, [], []);
  });
  // A long press or a double tap would otherwise select, magnify or open a menu.
  for (const e of ['touchmove', 'gesturestart', 'dblclick', 'selectstart']) {
    document.addEventListener(e, (ev) => ev.preventDefault(), { passive: false });
  }

  async function start() {
    if (!window.crossOriginIsolated) {
      if (window.isSecureContext) {
        if (await isolate().catch((err) => {
              console.warn('gapfill: ' + err);
              return false;
            }))
          return;
        fail(
            'This browser cannot run the game here: it gives the game\'s threads no shared memory (no service worker).');
      } else {
        // Plain http from another machine, as a phone on the same network sees it: say how to get here.
        const port = location.port || '80';
        fail(
            `The game cannot start from ${
                location.origin}: a browser runs it only from an https:// address ` +
            `or from http://localhost. Open it over https, or connect an Android phone by USB, run ` +
            `"adb reverse tcp:${port} tcp:${port}" on the computer and open http://localhost:${port}/ here.`);
      }
      return;
    }
    once.set(false);
    if (await tab.claim(lostSaves))
      await play();
    else
      openElsewhere();
  }
  start().catch((err) => {
    console.error(err.stack || String(err));
  });
})();
