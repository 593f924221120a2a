// The engine's small store for progress and settings (the player-prefs of the
// game): text, integer and float entries read from memory and written to an
// SQLite file, `prefs.db` in the data folder, when flushed.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/EnumNames.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
enum class ValueKind { Text, Int, Float };
}  // namespace engine

// The names the prefs command prints.
GF_ENUM_NAMES(engine::ValueKind, "text", "int", "float")

namespace engine {

// Whether changes reach the file, and if not, what the player is told.
enum class SaveBlock {
  None,         // saving
  StorageFull,  // no space left: saved again once there is
  NotWritable,  // a read-only file or file system, a folder that cannot be made
  NotKept,      // the device keeps nothing at all for the game (a browser refusing the page storage)
};

const char* ValueKindName(ValueKind kind);

using StoreValue = std::variant<std::string, int64_t, float>;

struct StoreEntry {
  std::string key;
  StoreValue value;

  ValueKind kind() const { return static_cast<ValueKind>(value.index()); }
  // The value as the prefs command prints it: text as is, numbers in their
  // shortest exact decimal form.
  std::string ValueText() const;
};

class KeyValueStore {
 public:
  static constexpr const char* kFileName = "prefs.db";

  struct Options {
    // A file SQLite reports as damaged is moved aside and a fresh store is
    // started; a whole file that cannot be written is read, read-only. Off
    // for the inspection command, which must not touch a damaged file; the
    // store then stays empty and unsaved, and OpenError() says why.
    bool recoverUnusable = true;
  };

  // A store that lives in memory only: Flush has nowhere to write.
  KeyValueStore();
  explicit KeyValueStore(std::filesystem::path file) : KeyValueStore(std::move(file), Options{}) {}
  KeyValueStore(std::filesystem::path file, Options options);
  ~KeyValueStore();  // flushes
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  static std::filesystem::path FileIn(const std::filesystem::path& dataDir) { return dataDir / kFileName; }

  bool HasKey(std::string_view key) const;
  // A missing key, or an entry of another kind, reads as the default.
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  int64_t GetInt(std::string_view key, int64_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::optional<StoreEntry> Find(std::string_view key) const;

  // Writes change memory at once and reach the file on Flush.
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int64_t value);
  void SetFloat(std::string_view key, float value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every change since the last flush in one transaction. True when
  // they are all in the file; on failure the error is logged and the changes
  // stay pending for the next flush. A memory-only store answers false.
  bool Flush();

  // Every entry, sorted by key.
  std::vector<StoreEntry> Entries() const;

  bool IsPersistent() const { return db_ != nullptr; }
  // False while changes cannot reach the file: it was opened read-only, as it
  // could not be written (a read-only file or file system, a full disk), it
  // could not be created, or the last flush failed; or while the file cannot
  // reach the place its folder is kept (SetCopyBlock). The changes are kept,
  // and the first flush that can write them does; SaveError() says why not.
  bool IsSaving() const { return Blocked() == SaveBlock::None; }
  SaveBlock Blocked() const;
  // Where the data folder's files last (a browser's storage, which the page
  // copies the folder to) cannot take them, or can again: the file itself
  // is written, but nothing lasts. Told to the listener as the file's own.
  void SetCopyBlock(SaveBlock block);
  std::string SaveError() const;
  // Told (on the thread that flushes) when saving stops, resumes or stops for
  // another reason; told at once when it has stopped already. For the game to
  // tell the player.
  void SetSaveListener(std::function<void(SaveBlock)> listener);
  const std::filesystem::path& Path() const { return path_; }
  // Why the file is not in use (empty when it is, or for a memory-only store).
  const std::string& OpenError() const { return openError_; }

  // The store of the running game, current from SetCurrent until it closes.
  // Before the host sets one, the run's memory-only store answers (said once
  // in the run's log), so game code never crashes; it ends with the run.
  static KeyValueStore& Current();
  static void SetCurrent(KeyValueStore* store);

 private:
  struct OpenFailure {
    int code;
    std::string message;
  };
  // Read-write, creating the file; `load` reads the entries into memory.
  std::optional<OpenFailure> Open(bool load);
  // A new store file, made under another name and put in place with its
  // first page written, so that a store file is never empty.
  std::optional<OpenFailure> MakeFile();
  std::optional<OpenFailure> OpenReadOnly();
  // From read-only to read-write, the entries in memory kept; false when the
  // file still cannot be written.
  bool Reopen();
  // The file that could not be made at start, made now; false while it
  // still cannot be.
  bool Create();
  // Whether a flush can write now, retrying what failed before.
  bool CanWrite();
  // Saving stopped for `failure` (an SQLite result code and its message).
  void StopSaving(int code, const std::string& message);
  std::optional<OpenFailure> Load();
  // With mutex_ held: the file's block, else its copy's.
  SaveBlock Effective() const { return saveBlock_ != SaveBlock::None ? saveBlock_ : copyBlock_; }
  // Tells the listener (unlocking `lock`) when the block went from `before`.
  void TellIfChanged(std::unique_lock<std::mutex>& lock, SaveBlock before);
  void Close();
  bool MoveAside(const std::string& reason);
  void Set(std::string_view key, StoreValue value);
  bool WriteChanges();

  std::filesystem::path path_;
  Options options_;
  std::string openError_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;

  mutable std::mutex mutex_;
  std::map<std::string, StoreValue, std::less<>> entries_;
  std::set<std::string, std::less<>> dirty_;  // keys written or deleted since the last flush
  bool clearAll_ = false;                     // DeleteAll since the last flush
  // How the file is held. Waiting and ReadOnly are retried by each flush
  // (space or the right to write may be back); None never writes.
  enum class FileAccess { None, Waiting, ReadOnly, ReadWrite };
  FileAccess access_ = FileAccess::None;
  SaveBlock saveBlock_ = SaveBlock::None;
  SaveBlock copyBlock_ = SaveBlock::None;
  std::string saveError_;
  std::function<void(SaveBlock)> saveListener_;
};

}  // namespace engine
