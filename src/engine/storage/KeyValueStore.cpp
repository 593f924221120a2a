#include "engine/storage/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/core/CharConv.h"
#include "engine/core/DateTimeText.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/storage/DeviceStorage.h"

namespace engine {
namespace {

// Not owned. SetCurrent stores with release and Current loads with acquire, so a thread that gets
// the pointer also sees the store fully constructed.
std::atomic<KeyValueStore*> current{nullptr};

// The value column has no declared type, so SQLite keeps text, integers and reals as they were
// bound.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('text', 'int', 'float')),"
    " value NOT NULL"
    ") WITHOUT ROWID";

// Only a file SQLite itself reports as damaged is moved aside. Any other
// failure (read-only, a full disk, a lock, an I/O error) says nothing about
// the entries in it, which are read if they can be and kept.
bool IsDamaged(int code) {
  // The low byte of an extended result code is its primary code: 267 (SQLITE_CORRUPT_VTAB) & 0xff
  // is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// What the player is told of a failed write. A full disk does not always come
// back as SQLITE_FULL (making the file, an I/O error), so the file system is
// asked too.
SaveBlock BlockOf(int code, const std::filesystem::path& file) {
  if ((code & 0xff) == SQLITE_FULL) return SaveBlock::StorageFull;
  struct statvfs fs {};
  if (statvfs(file.parent_path().c_str(), &fs) != 0 || (fs.f_flag & ST_RDONLY)) return SaveBlock::NotWritable;
  constexpr unsigned long long kRoomForAFlush = 64 << 10;
  return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kRoomForAFlush ? SaveBlock::StorageFull
                                                                                     : SaveBlock::NotWritable;
}

// A file name as an SQLite URI, with the characters URIs reserve escaped.
std::string UriOf(const std::filesystem::path& p, const char* query) {
  std::string uri = "file:";
  for (char c : p.string()) {
    // The percent sign must be escaped too, or SQLite would decode it with the characters after
    // it: 50%#1.db with mode=ro becomes file:50%25%231.db?mode=ro.
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

std::string Timestamp() { return DateTimeText::FormatUtc(std::time(nullptr), "%Y%m%d-%H%M%S"); }

// Appends to the whole name, extension included: prefs.db gives prefs.db-wal, the name SQLite
// itself uses.
std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
  return std::filesystem::path(p.string() + suffix);
}

// The companion files SQLite keeps beside a database.
constexpr const char* kCompanions[] = {"-wal", "-journal"};

// Errors are ignored, and an absent file is not one. The journals must go with the database, since
// SQLite could apply a leftover one to a new file of the same name.
void RemoveWithCompanions(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  for (const char* companion : kCompanions) std::filesystem::remove(WithSuffix(file, companion), ec);
  std::filesystem::remove(WithSuffix(file, "-shm"), ec);
}

}  // namespace

const char* ValueKindName(ValueKind kind) { return EnumName(kind, "text").data(); }

std::string StoreEntry::ValueText() const {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  // 64 bytes are ample for the longest int64_t, 20 characters with its sign. The length comes from
  // r.ptr, not from a terminator.
  char buf[64];
  std::to_chars_result r;
  if (auto* i = std::get_if<int64_t>(&value))
    r = engine::ToChars(buf, buf + sizeof buf, *i);
  else
    r = engine::ToChars(buf, buf + sizeof buf, std::get<float>(value));
  return std::string(buf, r.ptr);
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::filesystem::path file, Options options)
    : path_(std::move(file)), options_(options) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(path_, ec);
  // SQLite reads an empty file as a new, empty store, and the progress that
  // was in it would be lost without a word: it is a damaged store like any
  // other. (Ours is never empty: MakeFile.)
  std::optional<OpenFailure> failure;
  if (existed && std::filesystem::is_regular_file(path_, ec) && std::filesystem::file_size(path_, ec) == 0 &&
      !ec)
    failure = OpenFailure{SQLITE_NOTADB, "the file is empty"};
  else
    failure = Open(true);
  if (!failure) {
    access_ = FileAccess::ReadWrite;
    return;
  }
  Close();
  const std::string reason = failure->message;
  // What a failed first open left (an empty file on a full disk) holds
  // nothing: it is ours to remove, so the next try starts clean.
  if (!existed && options_.recoverUnusable) RemoveWithCompanions(path_);
  const bool exists = std::filesystem::exists(path_, ec);
  StopSaving(failure->code, reason);
  if (!exists && options_.recoverUnusable) {
    // A first start on a full disk or a folder not yet writable: the game
    // runs, says so, and each flush tries to make the file again.
    access_ = FileAccess::Waiting;
    openError_ = reason;
    Log::Error("KeyValueStore: cannot create " + path_.string() + " (" + reason +
               "); entries are kept in memory and saved once it can be made");
    return;
  }
  if (exists && !IsDamaged(failure->code)) {
    // Whole but not writable: the progress in it is shown, and changes wait
    // for a flush that can write them. A file that cannot even be read is
    // never written: its entries would be lost under the ones in memory.
    if (!OpenReadOnly()) {
      // A player's changes wait, which they are told; a caller that only
      // inspects the store (prefs get, report) loses nothing by it.
      const std::string line = "KeyValueStore: cannot write to " + path_.string() + " (" + reason +
                               "); its entries are read, but nothing will be saved until it can be written";
      if (options_.recoverUnusable)
        Log::Warning(line);
      else
        Log::Info(line);
      return;
    }
    Close();
  }
  if (!options_.recoverUnusable) {
    // The inspecting caller says why itself (OpenError), once, and keeps
    // nothing: the file is left as it is.
    openError_ = reason;
    Log::Info("KeyValueStore: cannot open " + path_.string() + " (" + reason + "); left as it is");
    return;
  }
  if (!IsDamaged(failure->code)) {
    openError_ = reason;
    Log::Error("KeyValueStore: cannot open " + path_.string() + " (" + reason +
               "); entries are kept in memory only for this run");
    return;
  }
  if (!MoveAside(reason)) return;
  if (auto again = Open(true)) {
    Close();
    access_ = FileAccess::Waiting;
    openError_ = again->message;
    StopSaving(again->code, again->message);
    Log::Error("KeyValueStore: cannot create a fresh store at " + path_.string() + " (" + again->message +
               "); entries are kept in memory and saved once it can be made");
    return;
  }
  access_ = FileAccess::ReadWrite;
  saveBlock_ = SaveBlock::None;
  saveError_.clear();
}

KeyValueStore::~KeyValueStore() {
  // Unregisters this store only if it is still the current one. compare_exchange_strong writes to
  // its first argument on failure, hence the local copy.
  KeyValueStore* self = this;
  current.compare_exchange_strong(self, nullptr);
  {
    std::lock_guard lock(mutex_);
    // Does not go through Flush, so the save listener is not called during destruction.
    if ((clearAll_ || !dirty_.empty()) && CanWrite()) WriteChanges();
  }
  Close();
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::OpenReadOnly() {
  // WAL mode reads through its -shm file, which a full or read-only file
  // system may not let SQLite make; the file alone is then read as it stands.
  for (const char* query : {"mode=ro", "immutable=1"}) {
    int rc =
        sqlite3_open_v2(UriOf(path_, query).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::optional<OpenFailure> failure;
    if (rc != SQLITE_OK)
      failure = OpenFailure{rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
    else
      failure = Load();
    if (!failure) {
      access_ = FileAccess::ReadOnly;
      return std::nullopt;
    }
    Close();
    if (IsDamaged(failure->code)) return failure;
  }
  return OpenFailure{SQLITE_CANTOPEN, "cannot be read"};
}

bool KeyValueStore::Reopen() {
  // The read connection is put aside, not closed, so a failed attempt leaves the store as it was.
  // Open(false) skips Load for two reasons: the caller holds mutex_, which Load locks, and loading
  // would replace the changes in memory.
  sqlite3* reading = db_;
  db_ = nullptr;
  if (auto failure = Open(false)) {
    Close();
    db_ = reading;
    return false;
  }
  sqlite3_close_v2(reading);
  access_ = FileAccess::ReadWrite;
  return true;
}

// An empty new file is enough: every entry was set while waiting and is still marked in dirty_, so
// the WriteChanges that follows stores them all.
bool KeyValueStore::Create() {
  std::error_code ec;
  const bool existed = std::filesystem::exists(path_, ec);
  if (auto failure = Open(false)) {
    Close();
    if (!existed) RemoveWithCompanions(path_);
    StopSaving(failure->code, failure->message);
    return false;
  }
  access_ = FileAccess::ReadWrite;
  openError_.clear();
  Log::Info("KeyValueStore: created " + path_.string() + " at last");
  return true;
}

// Called only when there are changes to write, so an idle flush does not try the file again. It
// may replace db_ and access_.
bool KeyValueStore::CanWrite() {
  switch (access_) {
    case FileAccess::ReadWrite:
      return true;
    case FileAccess::ReadOnly:
      return Reopen();
    case FileAccess::Waiting:
      return Create();
    case FileAccess::None:
      break;
  }
  return false;
}

// Only records the state; Flush compares the block before and after, and calls the listener.
void KeyValueStore::StopSaving(int code, const std::string& message) {
  saveError_ = message;
  saveBlock_ = BlockOf(code, path_);
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::MakeFile() {
  const std::filesystem::path fresh = WithSuffix(path_, ".new");
  RemoveWithCompanions(fresh);  // a making killed half-way
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    // The file is written down once, whole, before it takes the store's name
    // (below): each step of its making need not wait for the disk (nine
    // waits, several milliseconds of a first start).
    rc = sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  }
  std::optional<OpenFailure> failure;
  if (rc != SQLITE_OK) failure = OpenFailure{rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
  sqlite3_close_v2(db);  // writes the table into the file itself and drops the journal
  if (!failure) {
    const int fd = ::open(fresh.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) failure = OpenFailure{SQLITE_IOERR_FSYNC, std::strerror(errno)};
    if (fd >= 0) ::close(fd);
  }
  std::error_code ec;
  if (!failure) std::filesystem::rename(fresh, path_, ec);
  if (ec) failure = OpenFailure{SQLITE_CANTOPEN, ec.message()};
  if (failure) RemoveWithCompanions(fresh);
  return failure;
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::Open(bool load) {
#ifndef __EMSCRIPTEN__
  // In a page the folder is in memory and reaches the browser's storage as
  // whole files copied after the store's constructor or flush has returned:
  // a file that is not whole yet is never kept there. (Made under another
  // name and renamed in a page, the store left the game stuck at its start.)
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec))
    if (auto failure = MakeFile()) return failure;
#endif
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return OpenFailure{rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
  sqlite3_extended_result_codes(db_, 1);
  // Another process (the prefs command) may hold the write lock for a moment.
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_db_readonly(db_, "main") == 1) return OpenFailure{SQLITE_READONLY, "the file is read-only"};

  auto exec = [&](const char* sql) -> std::optional<OpenFailure> {
    char* err = nullptr;
    int code = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (code == SQLITE_OK) return std::nullopt;
    OpenFailure f{code, err ? err : sqlite3_errstr(code)};
    sqlite3_free(err);
    return f;
  };
  // WAL keeps the database file whole whatever happens during a write; FULL
  // makes each flushed transaction durable, not only safe from a killed process.
  if (auto f = exec("PRAGMA journal_mode=WAL")) return f;
  if (auto f = exec("PRAGMA synchronous=FULL")) return f;

  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return OpenFailure{rc, sqlite3_errmsg(db_)};
  rc = sqlite3_step(check);
  std::string verdict =
      rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : sqlite3_errmsg(db_);
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return OpenFailure{rc, verdict};
  if (verdict != "ok") {
    for (char& c : verdict)
      if (c == '\n') c = ' ';
    return OpenFailure{SQLITE_CORRUPT, "integrity check: " + verdict};
  }

  if (auto f = exec(kSchema)) return f;
  rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                          SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase_,
                            nullptr);
  if (rc != SQLITE_OK) return OpenFailure{rc, sqlite3_errmsg(db_)};
  return load ? Load() : std::nullopt;
}

// Must be called without mutex_ held, because it locks it at the end. Rows gather in a local map
// that replaces entries_ only after SQLITE_DONE, so a read that breaks off halfway leaves the
// entries as they were.
std::optional<KeyValueStore::OpenFailure> KeyValueStore::Load() {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) return OpenFailure{rc, sqlite3_errmsg(db_)};
  std::map<std::string, StoreValue, std::less<>> loaded;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    // The byte count keeps text with embedded zero bytes whole; it is asked for after
    // sqlite3_column_text, which may convert the value and change its size.
    auto text = [&](int col) {
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(select, col));
      return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(select, col)));
    };
    std::string key = text(0);
    std::string kind = text(1);
    // A float was stored as a double, which holds it exactly, so narrowing gives the same value
    // back. A kind other than int or float loads as text.
    if (kind == "int")
      loaded[key] = static_cast<int64_t>(sqlite3_column_int64(select, 2));
    else if (kind == "float")
      loaded[key] = static_cast<float>(sqlite3_column_double(select, 2));
    else
      loaded[key] = text(2);
  }
  std::optional<OpenFailure> failure;
  if (rc != SQLITE_DONE) failure = OpenFailure{rc, sqlite3_errmsg(db_)};
  sqlite3_finalize(select);
  if (!failure) {
    std::lock_guard lock(mutex_);
    entries_ = std::move(loaded);
  }
  return failure;
}

// Can be called repeatedly: finalizing null does nothing, and the pointers are cleared. Statements
// go before the connection they belong to.
void KeyValueStore::Close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool KeyValueStore::MoveAside(const std::string& reason) {
  std::string suffix = ".corrupt-" + Timestamp();
  std::filesystem::path target = WithSuffix(path_, suffix);
  std::error_code ec;
  // A rename would replace an existing file on POSIX, so a taken name gets a number: for a time T,
  // prefs.db.corrupt-T, then prefs.db.corrupt-T-1.
  for (int n = 1; std::filesystem::exists(target, ec); ++n)
    target = WithSuffix(path_, suffix + "-" + std::to_string(n));
  std::filesystem::rename(path_, target, ec);
  if (ec) {
    openError_ = reason;
    Log::Error("KeyValueStore: cannot use " + path_.string() + " (" + reason + ") nor move it aside (" +
               ec.message() + "); entries are kept in memory only for this run");
    return false;
  }
  // The journal belongs with the database it was written for; the shared
  // memory index is rebuilt from them.
  for (const char* companion : kCompanions) {
    std::filesystem::path from = WithSuffix(path_, companion);
    if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, WithSuffix(target, companion), ec);
  }
  std::filesystem::remove(WithSuffix(path_, "-shm"), ec);
  Log::Error("KeyValueStore: cannot use " + path_.string() + " (" + reason + "); moved it to " +
             target.string() + " and started a fresh store");
  return true;
}

bool KeyValueStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return entries_.find(key) != entries_.end();
}

// Returns a copy made under the lock, since another thread could change or erase the entry once it
// is released.
std::optional<StoreEntry> KeyValueStore::Find(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return StoreEntry{it->first, it->second};
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it != entries_.end())
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(defaultValue);
}

int64_t KeyValueStore::GetInt(std::string_view key, int64_t defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it != entries_.end())
    if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
  return defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it != entries_.end())
    if (auto* f = std::get_if<float>(&it->second)) return *f;
  return defaultValue;
}

// Repeated sets leave one mark in dirty_, so SetInt with 1 and then 2 before a flush writes one
// row, with 2.
void KeyValueStore::Set(std::string_view key, StoreValue value) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end())
    entries_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
void KeyValueStore::SetInt(std::string_view key, int64_t value) { Set(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Set(key, value); }

void KeyValueStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  // An absent key needs no new mark: either the file does not have it or its deletion is already
  // pending.
  if (it == entries_.end()) return;
  entries_.erase(it);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void KeyValueStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  // Earlier marks are moot once the table is to be emptied; keys set after this are marked anew
  // and written after the DELETE.
  dirty_.clear();
  clearAll_ = true;
}

bool KeyValueStore::Flush() {
  std::unique_lock lock(mutex_);
  if (access_ == FileAccess::None) return false;
  if (!clearAll_ && dirty_.empty()) return true;
  const SaveBlock before = saveBlock_;
  const SaveBlock told = Effective();
  const bool wrote = CanWrite() && WriteChanges();
  if (wrote) {
    saveBlock_ = SaveBlock::None;
    saveError_.clear();
  }
  if (wrote && before != SaveBlock::None)
    Log::Info("KeyValueStore: " + path_.string() + " can be written again; the changes kept are saved");
  TellIfChanged(lock, told);
  return wrote;
}

void KeyValueStore::TellIfChanged(std::unique_lock<std::mutex>& lock, SaveBlock before) {
  const SaveBlock now = Effective();
  if (now == before) return;
  auto listener = saveListener_;
  lock.unlock();
  if (listener) listener(now);
}

SaveBlock KeyValueStore::Blocked() const {
  std::lock_guard lock(mutex_);
  return Effective();
}

void KeyValueStore::SetCopyBlock(SaveBlock block) {
  std::unique_lock lock(mutex_);
  const SaveBlock before = Effective();
  copyBlock_ = block;
  TellIfChanged(lock, before);
}

std::string KeyValueStore::SaveError() const {
  std::lock_guard lock(mutex_);
  return saveError_;
}

void KeyValueStore::SetSaveListener(std::function<void(SaveBlock)> listener) {
  std::unique_lock lock(mutex_);
  saveListener_ = std::move(listener);
  if (Effective() == SaveBlock::None || !saveListener_) return;
  auto now = saveListener_;
  const SaveBlock block = Effective();
  lock.unlock();
  now(block);
}

// Needs mutex_ held and a read-write connection. After DeleteAll and SetInt("a", 1), clearAll_ is
// true and dirty_ holds a: the transaction empties the table, inserts a and commits.
bool KeyValueStore::WriteChanges() {
  std::string failure;
  int failureCode = SQLITE_OK;
  auto step = [&](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      // Read before sqlite3_reset, which readies the statement for the next key's bindings.
      failure = sqlite3_errmsg(db_);
      failureCode = rc;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  };
  auto exec = [&](const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return true;
    failure = err ? err : sqlite3_errmsg(db_);
    failureCode = rc;
    sqlite3_free(err);
    return false;
  };

  // IMMEDIATE takes the write lock at the start, so a busy file fails here, after the wait set in
  // Open, and not partway through.
  bool ok = exec("BEGIN IMMEDIATE");
  if (ok && clearAll_) ok = exec("DELETE FROM prefs");
  for (auto key = dirty_.begin(); ok && key != dirty_.end(); ++key) {
    auto it = entries_.find(*key);
    // A marked key that is missing from entries_ was deleted; there is no separate list of
    // deletions.
    sqlite3_stmt* stmt = it == entries_.end() ? erase_ : upsert_;
    // SQLITE_STATIC makes no copy: key and value must stay in place until step clears the
    // bindings, which holding mutex_ ensures.
    sqlite3_bind_text(stmt, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
    if (it != entries_.end()) {
      const StoreValue& v = it->second;
      // The variant's alternatives and ValueKind must stay in the same order, since the index is
      // cast to the kind.
      sqlite3_bind_text(stmt, 2, ValueKindName(static_cast<ValueKind>(v.index())), -1, SQLITE_STATIC);
      if (auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(stmt, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
      else if (auto* i = std::get_if<int64_t>(&v))
        sqlite3_bind_int64(stmt, 3, *i);
      else
        sqlite3_bind_double(stmt, 3, std::get<float>(v));
    }
    ok = step(stmt);
  }
  if (ok) ok = exec("COMMIT");
  if (!ok) {
    // A failed BEGIN opens no transaction, and SQLite may end one itself on errors such as a full
    // disk, so ROLLBACK is sent only if one is still open.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Said once an outage: a full disk fails every flush until space returns.
    if (saveBlock_ == SaveBlock::None)
      Log::Error("KeyValueStore: cannot write to " + path_.string() + " (" + failure +
                 "); the changes are kept for the next flush");
    StopSaving(failureCode, failure);
    return false;
  }
  // Cleared only after COMMIT, so a failure above leaves every change pending.
  dirty_.clear();
  clearAll_ = false;
  PersistDataFolder();
  return true;
}

std::vector<StoreEntry> KeyValueStore::Entries() const {
  std::lock_guard lock(mutex_);
  std::vector<StoreEntry> out;
  out.reserve(entries_.size());
  for (auto& [key, value] : entries_) out.push_back({key, value});
  return out;
}

KeyValueStore& KeyValueStore::Current() {
  if (KeyValueStore* s = current.load(std::memory_order_acquire)) return *s;
  // The run's own, so what a run (a test) kept in memory ends with it.
  static const RunObject<KeyValueStore> memoryOnly([] {
    Log::Warning("KeyValueStore: no store is open; entries are kept in memory only");
    return std::make_shared<KeyValueStore>();
  });
  return memoryOnly.get();
}

void KeyValueStore::SetCurrent(KeyValueStore* store) {
  // What the page said of the folder's copy before this store opened holds for it too.
  if (store) store->SetCopyBlock(DataFolderCopyBlock());
  current.store(store, std::memory_order_release);
}

}  // namespace engine
