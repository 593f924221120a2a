// The game's data folder (its store, recorded events and log) kept in the browser's IndexedDB. The
// game writes the folder in memory; this reads the kept copy into it before the game starts, and
// writes back what changed after each flush, all of it in one transaction: the copy in the browser
// is always a whole one, the last that could be written. A copy that fails (a full disk, storage the
// browser refuses) leaves the kept one as it was and is tried again while the game keeps everything
// in memory; the game is told, so the player is too (the same notice as on the desktop).
//
// The database, its store and entries are laid out as the earlier builds' (emscripten's IDBFS) laid
// them out, so a saved game from one is read by the other.
'use strict';
(function() {
const NAME = '/gapfill';  // the data folder's path in the game, and the database's name
const STORE = 'FILE_DATA';
const VERSION = 21;
const RETRY_MS = 5000;
// What the game is told (engine::SaveBlock): saving; the disk is full; the browser's storage
// cannot be written; the browser keeps nothing for the page at all.
const Block = {
  none: 0,
  storageFull: 1,
  notWritable: 2,
  notKept: 3
};

const folder = {
  path: NAME,
  Block,
  block: Block.none,  // as last told to the game
  saves: 0,           // copies written
  failures: 0,        // copies that failed
  told: [],           // every block told, in order
  onBlock: null,      // told (block) when it changes
};
window.gapfillDataFolder = folder;

let db = null;         // the open database, null once the browser has closed it
let kept = new Map();  // path -> mtime (ms) of each entry the database holds
let owner = true;      // false once another tab plays on the saves
let saving = null;     // the copy being written (a promise)
let again = false;     // a copy was asked for while one was written
let retry = null;

function setBlock(block) {
  if (block === folder.block) return;
  folder.block = block;
  folder.told.push(block);
  if (folder.onBlock) folder.onBlock(block);
}

function open() {
  return new Promise((resolve, reject) => {
    let r;
    try {
      r = indexedDB.open(NAME, VERSION);
    } catch (e) {
      reject(e);
      return;
    }
    r.onupgradeneeded = () => {
      const store = r.result.objectStoreNames.contains(STORE) ? r.transaction.objectStore(STORE) :
                                                                r.result.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp'))
        store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    r.onsuccess = () => {
      const opened = r.result;
      // The browser may close it (its disk failed, the site's data was cleared): the next copy
      // opens it again and writes every file the database no longer holds.
      opened.onclose = () => {
        if (db === opened) db = null;
      };
      opened.onversionchange = () => {
        opened.close();
        if (db === opened) db = null;
      };
      resolve(opened);
    };
    r.onerror = (e) => {
      e.preventDefault();
      reject(r.error);
    };
    r.onblocked = () => reject(new Error('the saved game is held open by an older page'));
  });
}

// Calls visit(cursor) for each entry a cursor request walks; resolves at its end.
const each = (cursorRequest, visit) => new Promise((resolve, reject) => {
  cursorRequest.onsuccess = () => {
    const cursor = cursorRequest.result;
    if (!cursor) {
      resolve();
      return;
    }
    visit(cursor);
    cursor.continue();
  };
  cursorRequest.onerror = (e) => {
    e.preventDefault();
    reject(cursorRequest.error);
  };
});

// Opens the database if need be, and learns what it holds.
async function connect() {
  if (db) return db;
  const opened = await open();
  const held = new Map();
  const index = opened.transaction(STORE, 'readonly').objectStore(STORE).index('timestamp');
  await each(index.openKeyCursor(), (cursor) => held.set(cursor.primaryKey, cursor.key.getTime()));
  db = opened;
  kept = held;
  return db;
}

// Every file and folder under the data folder: path -> stat.
function local() {
  const found = new Map();
  const walk = (dir) => {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      const stat = FS.stat(path);
      found.set(path, stat);
      if (FS.isDir(stat.mode)) walk(path);
    }
  };
  walk(NAME);
  return found;
}

// A failed copy: the disk is full, or the browser's storage cannot be written (or is refused).
async function blockOf(error) {
  // A disk that is full comes back as the quota's error, or as an I/O error that says so.
  if (error && (error.name === 'QuotaExceededError' || /NO_SPACE|no space|quota/i.test(error.message))) {
    return Block.storageFull;
  }
  try {
    const {usage, quota} = await navigator.storage.estimate();
    if (quota - usage < 1 << 20) return Block.storageFull;
  } catch (e) { /* no estimate: said as not writable */
  }
  return Block.notWritable;
}

// Writes the files changed since the last copy and removes those the game removed, in one
// transaction; resolves once the browser has it.
async function write() {
  const database = await connect();
  const files = local();
  const put = [];
  for (const [path, stat] of files) {
    if (kept.get(path) !== stat.mtime.getTime()) put.push(path);
  }
  const gone = [...kept.keys()].filter((path) => !files.has(path));
  if (!put.length && !gone.length) return;
  const tx = database.transaction(STORE, 'readwrite');
  const store = tx.objectStore(STORE);
  const written = new Map();
  for (const path of put.sort()) {
    const stat = files.get(path);
    const entry = {timestamp: stat.mtime, mode: stat.mode};
    if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
    store.put(entry, path);
    written.set(path, stat.mtime.getTime());
  }
  for (const path of gone) store.delete(path);
  await new Promise((resolve, reject) => {
    tx.oncomplete = resolve;
    // A failed request aborts the whole transaction: nothing of it is kept.
    tx.onerror = (e) => e.preventDefault();
    tx.onabort = () => reject(tx.error || new Error('the copy was cut off'));
  });
  for (const [path, mtime] of written) kept.set(path, mtime);
  for (const path of gone) kept.delete(path);
}

async function copy() {
  try {
    await write();
    folder.saves++;
    setBlock(Block.none);
  } catch (error) {
    folder.failures++;
    // A database the browser closed is opened again on the next try, which then writes
    // whatever it lost.
    if (error && (error.name === 'InvalidStateError' || error.name === 'UnknownError')) db = null;
    const block = await blockOf(error);
    if (folder.block !== block)
      console.error('gapfill: the saved game could not be written to the browser: ' + error);
    setBlock(block);
    clearTimeout(retry);
    retry = setTimeout(save, RETRY_MS);
  }
}

// Copies the folder to the browser now; a copy asked for while one is written is made once it
// ends, so the last flush always reaches the browser. Resolves once the copy asked for is made.
function save() {
  if (!owner || folder.block === Block.notKept) return Promise.resolve();
  if (saving) {
    again = true;
    return saving;
  }
  saving = copy().then(() => {
    saving = null;
    if (again) {
      again = false;
      return save();
    }
  });
  return saving;
}
folder.save = save;

// Another tab plays on the saves from now on: the last copy is written, and no other after it.
folder.handOver = async () => {
  await save();
  owner = false;
  clearTimeout(retry);
};

// Reads the kept copy into the game's folder (before the game starts). A browser that refuses
// the page its storage gets an empty folder in memory, and the game says nothing will be kept.
folder.restore = async () => {
  FS.mkdir(NAME);
  let database;
  try {
    database = await connect();
  } catch (error) {
    console.error(
        'gapfill: the browser keeps no data for this page (' + error + '): progress will not be kept');
    setBlock(Block.notKept);
    return;
  }
  const entries = [];
  await each(
      database.transaction(STORE, 'readonly').objectStore(STORE).openCursor(),
      (cursor) => entries.push([cursor.primaryKey, cursor.value]));
  // Folders before the files in them.
  entries.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  for (const [path, entry] of entries) {
    if (FS.isDir(entry.mode)) {
      FS.mkdirTree(path, entry.mode);
    } else {
      FS.writeFile(path, entry.contents);
      FS.chmod(path, entry.mode);
    }
    FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
  }
};
})();
