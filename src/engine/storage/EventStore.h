// Durable recording of the analytics-like events of the game and its services.
// Each event is appended as one JSON line to `events.jsonl` in the data folder
// before Record returns, so a killed process loses nothing recorded; nothing
// is synced to disk on the recording thread. While the file cannot take them
// (a full disk), events wait in memory and go in, in order, with the first
// append that can write them. A later uploader reads batches of a service
// after its cursor and marks them uploaded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/EventRecord.h"

namespace engine {

class EventStore {
 public:
  static constexpr const char* kFileName = "events.jsonl";
  // How many events wait in memory while the file cannot take them; past it
  // the oldest are dropped (and counted in the log).
  static constexpr size_t kMaxUnwritten = 5000;

  // A store that keeps its events in memory only.
  EventStore();
  explicit EventStore(std::filesystem::path file);
  ~EventStore();  // syncs the file to disk
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  static std::filesystem::path FileIn(const std::filesystem::path& dataDir) { return dataDir / kFileName; }
  // Where the upload cursors of the events file are kept.
  static std::filesystem::path CursorFileFor(const std::filesystem::path& file);
  // Where a pruning writes the file anew before it takes the old one's place.
  static std::filesystem::path PruningFileFor(const std::filesystem::path& file);

  // Safe from any thread. Returns the event's sequence number. An event the
  // file cannot take now waits in memory for a later append or Sync; one
  // line of the log says when that begins and one when it ends.
  uint64_t Record(std::string_view service, std::string_view kind, std::string_view name,
                  const std::vector<EventParam>& params = {});

  // Every event of the file in recording order, or those of one service
  // (events that wait for a full disk come once they are in).
  std::vector<EventRecord> ReadAll(std::optional<std::string_view> service = std::nullopt) const;

  // For the uploader: up to maxCount events of `service` recorded after
  // `afterSequence`, in order.
  std::vector<EventRecord> ReadBatch(std::string_view service, uint64_t afterSequence, size_t maxCount) const;
  // The events of `service` not yet marked uploaded, in order.
  std::vector<EventRecord> ReadPending(std::string_view service, size_t maxCount) const {
    return ReadBatch(service, UploadedThrough(service), maxCount);
  }
  // What the uploader of a service keeps across runs, beside the events.
  struct UploadState {
    uint64_t through = 0;   // the last sequence taken by the collector or set aside
    uint64_t setAside = 0;  // events the collector refused even one at a time
    // The pause the uploader is in (wall clock, ms since 1970), and its
    // length as it began: a clock set back cannot make it longer than that.
    int64_t pauseEndMs = 0;
    int64_t pauseMs = 0;
    int64_t backoffMs = 0;  // the next pause after a failure (0: the shortest)
    uint64_t dropped = 0;   // events never sent: the file's bound dropped them
    bool operator==(const UploadState&) const = default;
  };
  UploadState Upload(std::string_view service) const;
  // Saves the state of `service`'s uploads; `through` never goes back. It is
  // synced to disk before this returns, so call it from the uploader's
  // thread, not the main thread. False when it could not be saved.
  bool SaveUpload(std::string_view service, const UploadState& state);

  // The last sequence number of `service` marked uploaded (0 for none).
  uint64_t UploadedThrough(std::string_view service) const { return Upload(service).through; }
  // Marks every event of `service` up to `throughSequence` uploaded.
  bool MarkUploaded(std::string_view service, uint64_t throughSequence);
  // What the file keeps when it is written anew, so that it stays bounded
  // however long the game runs and whatever its collector does.
  struct Retention {
    // Services an uploader sends: their events marked uploaded go, and of
    // those not sent yet the newest maxPending stay (older ones are dropped,
    // counted in the upload state and said in the log).
    std::vector<std::string> uploaded;
    size_t maxPending = SIZE_MAX;
    // Of the events of the other services, which nothing sends (kept to be
    // looked at with the events command), the newest keepOthers stay.
    size_t keepOthers = SIZE_MAX;
    // The file is written anew only once it has grown to this and to twice
    // what the last compaction left, so the cost stays in proportion to what
    // is recorded: for Compact(), the last of this run (it follows a
    // delivery, and what was sent may be most of the file); at the end of the
    // run, the last of any run (kept beside the upload marks), as the end
    // drops only what was recorded past the bounds.
    uint64_t minBytes = 256 << 10;
  };
  // The policy of Compact() and of the end of the run (without one, nothing
  // is dropped then). Set before the uploader starts.
  void SetRetention(Retention retention);
  // Writes the file anew as the retention says. The file is written beside
  // the old one and put in its place in one rename: a process killed at any
  // moment leaves either file whole, and no event the retention keeps is
  // ever dropped. The last record stays, as it carries the sequence to go on
  // from. For the uploader's thread or the end of the run; false when the
  // file could not be written anew (it is left as it was).
  bool Compact();
  // Compact() dropping only the events of `service` marked uploaded, once
  // the file has grown to `minBytes`.
  bool PruneUploaded(std::string_view service, uint64_t minBytes);

  // Appends the events that wait, then pushes what was recorded to the disk
  // itself (surviving a power cut, not only a killed process). For the
  // uploader thread or the end of the run.
  void Sync();

  bool IsPersistent() const;
  // Another process records into the file (it holds the file's lock).
  bool RecordedElsewhere() const { return recordedElsewhere_; }
  const std::filesystem::path& Path() const { return path_; }
  uint64_t LastSequence() const;
  // The numbering goes on past `sequence`, a number given out before that
  // the files no longer show (they were deleted, the store kept elsewhere).
  // True when it moved.
  bool ContinueAfter(uint64_t sequence);

  // Reads an events file without opening it for recording (the events
  // command, while the game may be running). Calls `visit` for each event in
  // order until it returns false. Lines that cannot be read (a torn last
  // record after a power cut) are skipped and counted in `skipped`. False,
  // with `error` set, when the file exists but cannot be read.
  static bool ReadFile(const std::filesystem::path& file, const std::function<bool(EventRecord&&)>& visit,
                       std::string* error = nullptr, size_t* skipped = nullptr);

  // The store of the running game, current from SetCurrent until it closes.
  // Before the host sets one, the run's memory-only store answers (said once
  // in the run's log); it ends with the run.
  static EventStore& Current();
  static void SetCurrent(EventStore* store);

 private:
  void OpenForRecording();
  void OpenCursors();
  bool AppendCursor(const std::string& line);
  static std::string CursorLine(std::string_view service, const UploadState& state);
  bool CompactCursors();
  // With mutex_ held. Appends one whole line, or nothing: 0, or the errno.
  int Append(const std::string& line);
  // With mutex_ held: appends the events that wait, oldest first, as many as
  // the file takes.
  void AppendUnwritten();
  bool Scan(const std::function<bool(EventRecord&&)>& visit) const;
  // Which compaction the file must have doubled since.
  enum class Since { ThisRun, AnyRun };
  bool CompactWith(const Retention& retention, Since since);

  struct OpenFile;
  // The open events file; readers hold it while they read, so a pruning
  // that puts a new file in its place cannot close it under them.
  std::shared_ptr<const OpenFile> File() const;

  std::filesystem::path path_;
  bool recordedElsewhere_ = false;

  mutable std::mutex mutex_;  // recording: the file, sequence, size, memory events
  std::shared_ptr<const OpenFile> file_;
  uint64_t size_ = 0;       // bytes of whole records in the file
  uint64_t keptBytes_ = 0;  // what this run's last compaction left
  // What the last compaction left, whichever run made it (in the cursors).
  uint64_t lastKeptBytes_ = 0;
  std::mutex pruneMutex_;
  Retention retention_;
  bool retained_ = false;  // a retention was set
  uint64_t lastSequence_ = 0;
  std::vector<EventRecord> memory_;  // memory-only store
  // An outage lasts while lines wait: the file could not take them yet.
  std::deque<std::string> unwritten_;  // in recording order
  struct Outage {
    uint64_t kept = 0;     // lines that waited
    uint64_t dropped = 0;  // of them, the oldest, past the bound
  } outage_;

  mutable std::mutex cursorMutex_;
  int cursorFd_ = -1;
  size_t cursorLines_ = 0;
  std::map<std::string, UploadState, std::less<>> uploaded_;
};

}  // namespace engine
