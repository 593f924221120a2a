#include "engine/storage/EventStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/DataDir.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/storage/DeviceStorage.h"

namespace engine {
namespace {

using ojson = nlohmann::ordered_json;

std::atomic<EventStore*> current{nullptr};

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A write may take only part of the bytes, so this goes on with the rest. On false, errno holds
// the reason and some bytes may already be in the file; Append cuts them off again.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The bytes of a record line after `{"seq":N,"ts":T,`. Built outside the lock:
// it is most of the cost of recording.
std::string EncodeBody(std::string_view service, std::string_view kind, std::string_view name,
                       const std::vector<EventParam>& params) {
  ojson j;
  j["service"] = service;
  j["kind"] = kind;
  j["name"] = name;
  ojson list = ojson::array();
  for (const EventParam& p : params) {
    ojson item = ojson::array();
    item.push_back(p.name);
    item.push_back(EventValueTypeName(p.value));
    // Each value keeps its own JSON type. A NaN or infinite double is dumped as null, which is why
    // the type name is stored beside it.
    std::visit([&](const auto& v) { item.push_back(v); }, p.value);
    list.push_back(std::move(item));
  }
  j["params"] = std::move(list);
  // Text that is not valid UTF-8 gets replacement characters; the default handler would throw from
  // within Record.
  std::string body = j.dump(-1, ' ', false, ojson::error_handler_t::replace);
  // The opening brace is dropped because Record writes its own in front of the sequence and time,
  // and the two parts then join into one object.
  return body.substr(1);
}

// Reads one [name, type, value] triple, such as ["level","int",3]. The type must match the value:
// ["level","int","3"] gives nothing, and the whole record is then refused by Decode.
std::optional<EventParam> DecodeParam(const nlohmann::json& item) {
  if (!item.is_array() || item.size() != 3 || !item[0].is_string() || !item[1].is_string())
    return std::nullopt;
  const std::string& type = item[1].get_ref<const std::string&>();
  const nlohmann::json& v = item[2];
  EventParam p{item[0].get<std::string>(), {}};
  if (type == "text" && v.is_string())
    p.value = v.get<std::string>();
  else if (type == "int" && v.is_number_integer())
    p.value = v.get<int64_t>();
  else if (type == "float" && v.is_number())
    p.value = v.get<double>();
  else if (type == "float" && v.is_null())  // JSON has no NaN or infinity
    p.value = std::numeric_limits<double>::quiet_NaN();
  else
    return std::nullopt;
  return p;
}

// Parses without exceptions and accepts a line only when each field is there with the right type.
// Nothing is returned for a line with a single bad parameter, so callers do not see half a record.
std::optional<EventRecord> Decode(std::string_view line) {
  auto j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto seq = j.find("seq"), ts = j.find("ts"), service = j.find("service"), kind = j.find("kind"),
       name = j.find("name"), params = j.find("params");
  if (seq == j.end() || !seq->is_number_unsigned() || ts == j.end() || !ts->is_number_integer() ||
      service == j.end() || !service->is_string() || kind == j.end() || !kind->is_string() ||
      name == j.end() || !name->is_string() || params == j.end() || !params->is_array())
    return std::nullopt;
  EventRecord r;
  r.sequence = seq->get<uint64_t>();
  r.timestampMs = ts->get<int64_t>();
  r.service = service->get<std::string>();
  r.kind = kind->get<std::string>();
  r.name = name->get<std::string>();
  for (const auto& item : *params) {
    auto p = DecodeParam(item);
    if (!p) return std::nullopt;
    r.params.push_back(std::move(*p));
  }
  return r;
}

// The sequence number at the head of a line as this store writes it, read
// without parsing the line (0 when the line does not start that way).
uint64_t PeekSequence(std::string_view line) {
  constexpr std::string_view head = "{\"seq\":";
  if (line.substr(0, head.size()) != head) return 0;
  uint64_t seq = 0;
  // Stops at the first character that is not a digit: a line starting {"seq":42,"ts" gives 42.
  for (size_t i = head.size(); i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
    seq = seq * 10 + static_cast<uint64_t>(line[i] - '0');
  return seq;
}

// Calls `line` for each whole line in the first `limit` bytes of the file; a
// last line with no line break is a record still being written or torn, and
// is left out. False on a read error.
bool ForEachLine(int fd, uint64_t limit, const std::function<bool(std::string_view)>& line) {
  // Holds the start of a line that the end of a chunk cut off, until a later chunk brings its line
  // break. The view given to the callback points here or into buf, so it is good only during the
  // call.
  std::string pending;
  std::vector<char> buf(1 << 16);
  uint64_t offset = 0;
  while (offset < limit) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(buf.size(), limit - offset));
    ssize_t n = ::pread(fd, buf.data(), want, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    offset += static_cast<uint64_t>(n);
    std::string_view chunk(buf.data(), static_cast<size_t>(n));
    while (!chunk.empty()) {
      size_t nl = chunk.find('\n');
      if (nl == std::string_view::npos) {
        pending.append(chunk);
        break;
      }
      bool more;
      if (pending.empty()) {
        more = line(chunk.substr(0, nl));
      } else {
        pending.append(chunk.substr(0, nl));
        more = line(pending);
        pending.clear();
      }
      // A callback that asks to stop is not a read error, so the result is still true; callers
      // that must tell the two apart keep a flag of their own.
      if (!more) return true;
      chunk.remove_prefix(nl + 1);
    }
  }
  return true;
}

// The offset just after the last line break before `end` (0 when none).
std::optional<uint64_t> EndOfLastLine(int fd, uint64_t end) {
  char buf[4096];
  // Searches backwards in blocks of 4096 bytes, so only the end of a long file is read. With end
  // at 10000 it looks at 5904 to 10000, then 1808 to 5904, then 0 to 1808.
  while (end > 0) {
    uint64_t start = end > sizeof buf ? end - sizeof buf : 0;
    ssize_t n = ::pread(fd, buf, static_cast<size_t>(end - start), static_cast<off_t>(start));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    for (ssize_t i = n; i > 0; --i)
      if (buf[i - 1] == '\n') return start + static_cast<uint64_t>(i);
    end = start;
  }
  return 0;
}

// The result is shorter than asked for when the file ends early or a read fails; PruneUploaded
// compares the length to notice that.
std::string ReadRange(int fd, uint64_t start, uint64_t end) {
  std::string out(static_cast<size_t>(end - start), '\0');
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(start + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return out;
}

// Drops a torn last line (one with no line break) so the next append starts
// a line of its own. Returns the size of the whole lines.
std::optional<uint64_t> DropTornTail(int fd, const std::filesystem::path& path) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  uint64_t size = static_cast<uint64_t>(st.st_size);
  auto whole = EndOfLastLine(fd, size);
  if (!whole) return std::nullopt;
  // With 120 bytes and the last line break at offset 99, the whole lines take 100 bytes and the
  // other 20 are cut off.
  if (*whole < size) {
    if (ftruncate(fd, static_cast<off_t>(*whole)) != 0) return std::nullopt;
    Log::Warning("EventStore: dropped an incomplete last record of " + path.string());
  }
  return *whole;
}

// One line of the upload cursors: a service and its upload state (fields
// that are missing are those of a fresh start), or none when it is not one.
std::optional<std::pair<std::string, EventStore::UploadState>> ReadCursorLine(std::string_view line) {
  auto j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto service = j.find("service"), through = j.find("through");
  if (service == j.end() || !service->is_string() || through == j.end() || !through->is_number_unsigned())
    return std::nullopt;
  EventStore::UploadState state;
  state.through = through->get<uint64_t>();
  const auto number = [&](const char* key, auto& into) {
    auto it = j.find(key);
    if (it != j.end() && it->is_number_integer() && *it >= 0) into = it->get<std::decay_t<decltype(into)>>();
  };
  number("set_aside", state.setAside);
  number("pause_end_ms", state.pauseEndMs);
  number("pause_ms", state.pauseMs);
  number("backoff_ms", state.backoffMs);
  number("dropped", state.dropped);
  return std::make_pair(service->get<std::string>(), state);
}

// The line of the upload cursors that keeps what the events file's last
// rewrite left, so the next rewrite waits for the file to grow as the
// retention says across runs, not from nothing at each start. (Readers of
// the service lines pass it over: it names no service.)
std::string KeptLine(uint64_t bytes) { return "{\"kept_bytes\":" + std::to_string(bytes) + "}\n"; }

std::optional<uint64_t> ReadKeptLine(std::string_view line) {
  auto j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
  if (!j.is_object() || j.contains("service")) return std::nullopt;
  auto kept = j.find("kept_bytes");
  if (kept == j.end() || !kept->is_number_unsigned()) return std::nullopt;
  return kept->get<uint64_t>();
}

// Makes a created or renamed file's name last through a power cut, as syncing the file itself need
// not cover its directory entry. The parent of a bare file name is empty and stands for the
// working directory.
bool FsyncDir(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

struct EventStore::OpenFile {
  int fd;
  explicit OpenFile(int f) : fd(f) {}
  ~OpenFile() { ::close(fd); }  // releases the recording lock
  // A copy would close the same descriptor twice, so sharing goes through the shared_ptr alone.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

// The pointer is copied under the lock because PruneUploaded replaces file_ while other threads
// use it.
std::shared_ptr<const EventStore::OpenFile> EventStore::File() const {
  std::lock_guard lock(mutex_);
  return file_;
}

bool EventStore::IsPersistent() const { return File() != nullptr; }

const char* EventValueTypeName(const EventValue& value) {
  // The cases follow the order of the alternatives in EventValue. These names are also written
  // into the file and matched by DecodeParam, so changing one makes recorded events unreadable.
  switch (value.index()) {
    case 0:
      return "text";
    case 1:
      return "int";
    default:
      return "float";
  }
}

EventStore::EventStore() = default;

EventStore::EventStore(std::filesystem::path file) : path_(std::move(file)) {
  // This must come first: OpenCursors does nothing unless file_ has been set.
  OpenForRecording();
  OpenCursors();
}

EventStore::~EventStore() {
  EventStore* self = this;
  current.compare_exchange_strong(self, nullptr);
  // A run without an uploader prunes nothing meanwhile: its end keeps the
  // file within its bound, once it has grown as the retention says since the
  // last compaction of any run (a file at its bound is not written anew at
  // every quit). Nothing sets the retention any more.
  if (retained_) CompactWith(retention_, Since::AnyRun);
  Sync();
  if (!unwritten_.empty())
    Log::Error("EventStore: " + std::to_string(unwritten_.size() + outage_.dropped) +
               " events could not be written to " + path_.string() + " and are lost");
  if (cursorFd_ >= 0) ::close(cursorFd_);
}

std::filesystem::path EventStore::CursorFileFor(const std::filesystem::path& file) {
  // Turns events.jsonl into events.uploaded.jsonl in the same folder.
  return file.parent_path() / (file.stem().string() + ".uploaded" + file.extension().string());
}

void EventStore::OpenForRecording() {
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    Log::Error("EventStore: cannot open " + path_.string() + " (" + DataDir::Why(errno) +
               "); events are kept in memory only for this run");
    return;
  }
  // One recording process per file, or sequence numbers would repeat.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // The caller says what it means (RecordedElsewhere): the game does not
    // start beside another on the same folder.
    recordedElsewhere_ = true;
    Log::Info("EventStore: " + path_.string() +
              " is being recorded by another process; events are kept in memory only for this run");
    ::close(fd);
    return;
  }
  auto whole = DropTornTail(fd, path_);
  if (!whole) {
    Log::Error("EventStore: cannot read " + path_.string() + " (" + DataDir::Why(errno) +
               "); events are kept in memory only for this run");
    ::close(fd);
    return;
  }
  // The last readable record carries the sequence to continue from.
  uint64_t end = *whole;
  while (end > 0) {
    auto start = EndOfLastLine(fd, end - 1);
    if (!start) break;
    if (auto r = Decode(ReadRange(fd, *start, end - 1))) {
      lastSequence_ = r->sequence;
      break;
    }
    end = *start;
  }
  file_ = std::make_shared<OpenFile>(fd);
  size_ = *whole;
  // A pruning that was killed before its rename left its new file half
  // written; the old one is whole.
  std::error_code ec;
  std::filesystem::remove(PruningFileFor(path_), ec);
}

void EventStore::OpenCursors() {
  if (!file_) return;
  auto file = CursorFileFor(path_);
  int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;  // nothing uploaded yet; created on the first mark
  if (auto whole = DropTornTail(fd, file)) {
    ForEachLine(fd, *whole, [&](std::string_view line) {
      if (auto read = ReadCursorLine(line)) {
        UploadState& state = uploaded_[read->first];
        const uint64_t through = std::max(state.through, read->second.through);
        state = read->second;
        state.through = through;
      } else if (auto kept = ReadKeptLine(line)) {
        lastKeptBytes_ = *kept;
      }
      ++cursorLines_;
      return true;
    });
  }
  cursorFd_ = fd;
  // (A file smaller than that was put there by someone else: it grows from
  // what it is.)
  lastKeptBytes_ = std::min(lastKeptBytes_, size_);
  // The events file may have gone without its marks (deleted to save room):
  // numbering again from 1 would take new events for sent ones, and give a
  // collector sequences it already holds for this installation.
  for (const auto& [service, state] : uploaded_) lastSequence_ = std::max(lastSequence_, state.through);
}

uint64_t EventStore::Record(std::string_view service, std::string_view kind, std::string_view name,
                            const std::vector<EventParam>& params) {
  int64_t ts = NowMs();
  std::string body = EncodeBody(service, kind, name, params);
  std::lock_guard lock(mutex_);
  const uint64_t seq = ++lastSequence_;
  if (!file_) {
    memory_.push_back(
        EventRecord{std::string(service), std::string(kind), std::string(name), params, seq, ts});
    return seq;
  }
  std::string line;
  line.reserve(body.size() + 48);
  line += "{\"seq\":";
  line += std::to_string(seq);
  line += ",\"ts\":";
  line += std::to_string(ts);
  line += ',';
  line += body;
  line += '\n';
  // Behind events that wait, this one waits too: the file keeps their order.
  const bool waiting = !unwritten_.empty();
  if (!waiting) {
    const int err = Append(line);
    if (err == 0) {
      PersistDataFolder();
      return seq;
    }
    Log::Error("EventStore: cannot append to " + path_.string() + " (" + DataDir::Why(err) +
               "); events wait in memory (the last " + std::to_string(kMaxUnwritten) +
               ") until it can be written");
  }
  unwritten_.push_back(std::move(line));
  ++outage_.kept;
  if (unwritten_.size() > kMaxUnwritten) {
    unwritten_.pop_front();
    if (outage_.dropped++ == 0)
      Log::Warning("EventStore: more than " + std::to_string(kMaxUnwritten) + " events wait for " +
                   path_.string() + "; the oldest are dropped until it can be written");
  }
  if (waiting) AppendUnwritten();
  return seq;
}

int EventStore::Append(const std::string& line) {
  if (WriteAll(file_->fd, line)) {
    // Grows only after a whole line went in, so size_ always falls on a line boundary and readers
    // can use it as their limit.
    size_ += line.size();
    return 0;
  }
  // Saved first, because the ftruncate below may change errno.
  const int err = errno;
  // Leave no torn record behind (a full disk writes part of it).
  int dropped = ftruncate(file_->fd, static_cast<off_t>(size_));
  (void)dropped;
  return err;
}

void EventStore::AppendUnwritten() {
  if (unwritten_.empty()) return;
  while (!unwritten_.empty()) {
    // The line that failed stays at the front and the outage counts stay as they are, so the next
    // try goes on from there in order.
    if (Append(unwritten_.front()) != 0) return;
    unwritten_.pop_front();
  }
  PersistDataFolder();
  std::string line = "EventStore: " + path_.string() + " can be written again; appended " +
                     std::to_string(outage_.kept - outage_.dropped) + " events kept in memory";
  if (outage_.dropped == 0) {
    Log::Info(line);
  } else {
    Log::Warning(line + "; " + std::to_string(outage_.dropped) + " older ones were dropped, as more than " +
                 std::to_string(kMaxUnwritten) + " waited");
  }
  outage_ = {};
}

uint64_t EventStore::LastSequence() const {
  std::lock_guard lock(mutex_);
  return lastSequence_;
}

bool EventStore::ContinueAfter(uint64_t sequence) {
  std::lock_guard lock(mutex_);
  if (sequence <= lastSequence_) return false;
  lastSequence_ = sequence;
  return true;
}

bool EventStore::Scan(const std::function<bool(EventRecord&&)>& visit) const {
  uint64_t limit;
  std::shared_ptr<const OpenFile> file;
  {
    std::lock_guard lock(mutex_);
    if (!file_) {
      // For a memory-only store the visitor runs with mutex_ held, so it must not call back into
      // methods that lock it. For a file it runs after the lock is released.
      for (EventRecord r : memory_)
        if (!visit(std::move(r))) break;
      return true;
    }
    limit = size_;
    file = file_;
  }
  return ForEachLine(file->fd, limit, [&](std::string_view line) {
    auto r = Decode(line);
    // A line that cannot be decoded is passed over and the scan goes on; only the visitor can end
    // it early.
    return !r || visit(std::move(*r));
  });
}

std::vector<EventRecord> EventStore::ReadAll(std::optional<std::string_view> service) const {
  std::vector<EventRecord> out;
  Scan([&](EventRecord&& r) {
    if (!service || r.service == *service) out.push_back(std::move(r));
    return true;
  });
  return out;
}

std::vector<EventRecord> EventStore::ReadBatch(std::string_view service, uint64_t afterSequence,
                                               size_t maxCount) const {
  std::vector<EventRecord> out;
  // Needed because take checks the count after adding and would otherwise return one event.
  if (maxCount == 0) return out;
  auto take = [&](EventRecord&& r) {
    if (r.service == service && r.sequence > afterSequence) out.push_back(std::move(r));
    return out.size() < maxCount;
  };
  uint64_t limit;
  std::shared_ptr<const OpenFile> file;
  {
    std::lock_guard lock(mutex_);
    if (!file_) {
      for (const EventRecord& r : memory_)
        if (!take(EventRecord(r))) break;
      return out;
    }
    limit = size_;
    file = file_;
  }
  // Uploaded events are passed over without parsing them.
  ForEachLine(file->fd, limit, [&](std::string_view line) {
    uint64_t seq = PeekSequence(line);
    if (seq != 0 && seq <= afterSequence) return true;
    auto r = Decode(line);
    return !r || take(std::move(*r));
  });
  return out;
}

EventStore::UploadState EventStore::Upload(std::string_view service) const {
  std::lock_guard lock(cursorMutex_);
  auto it = uploaded_.find(service);
  return it == uploaded_.end() ? UploadState{} : it->second;
}

bool EventStore::SaveUpload(std::string_view service, const UploadState& wanted) {
  std::lock_guard lock(cursorMutex_);
  UploadState state = wanted;
  auto it = uploaded_.find(service);
  const UploadState old = it == uploaded_.end() ? UploadState{} : it->second;
  state.through = std::max(old.through, std::min(state.through, LastSequence()));
  if (state == old) return true;
  if (IsPersistent() && !AppendCursor(CursorLine(service, state))) return false;
  uploaded_[std::string(service)] = state;
  if (cursorLines_ > 1000) CompactCursors();
  return true;
}

bool EventStore::MarkUploaded(std::string_view service, uint64_t throughSequence) {
  UploadState state = Upload(service);
  state.through = throughSequence;
  return SaveUpload(service, state);
}

std::string EventStore::CursorLine(std::string_view service, const UploadState& state) {
  ojson line;
  line["service"] = service;
  line["through"] = state.through;
  // Only what differs from a fresh start: the lines of earlier runs read the same.
  if (state.setAside) line["set_aside"] = state.setAside;
  if (state.pauseEndMs) line["pause_end_ms"] = state.pauseEndMs;
  if (state.pauseMs) line["pause_ms"] = state.pauseMs;
  if (state.backoffMs) line["backoff_ms"] = state.backoffMs;
  if (state.dropped) line["dropped"] = state.dropped;
  return line.dump(-1, ' ', false, ojson::error_handler_t::replace) + "\n";
}

bool EventStore::AppendCursor(const std::string& line) {
  auto file = CursorFileFor(path_);
  if (cursorFd_ < 0) {
    cursorFd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (cursorFd_ < 0) {
      Log::Error("EventStore: cannot open " + file.string() + " (" + DataDir::Why(errno) + ")");
      return false;
    }
    FsyncDir(file.parent_path());
  }
  if (!WriteAll(cursorFd_, line) || fdatasync(cursorFd_) != 0) {
    Log::Error("EventStore: cannot save the upload mark in " + file.string() + " (" + DataDir::Why(errno) +
               ")");
    return false;
  }
  ++cursorLines_;
  PersistDataFolder();
  return true;
}

bool EventStore::CompactCursors() {
  auto file = CursorFileFor(path_);
  auto temp = std::filesystem::path(file.string() + ".tmp");
  std::string text;
  for (const auto& [service, state] : uploaded_) text += CursorLine(service, state);
  const uint64_t kept = [&] {
    std::lock_guard lock(mutex_);
    return lastKeptBytes_;
  }();
  if (kept) text += KeptLine(kept);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool ok = fd >= 0 && WriteAll(fd, text) && fdatasync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0 && FsyncDir(file.parent_path());
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return false;  // the long file still holds every mark
  }
  if (cursorFd_ >= 0) ::close(cursorFd_);
  cursorFd_ = ::open(file.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  cursorLines_ = uploaded_.size() + (kept ? 1 : 0);
  return true;
}

void EventStore::Sync() {
  std::shared_ptr<const OpenFile> file;
  {
    std::lock_guard lock(mutex_);
    AppendUnwritten();
    file = file_;
  }
  // Done outside the lock so that a slow disk does not block Record; the shared pointer keeps the
  // descriptor open even if a pruning replaces file_ meanwhile.
  if (file) fdatasync(file->fd);
  PersistDataFolder();
}

std::filesystem::path EventStore::PruningFileFor(const std::filesystem::path& file) {
  // The new file lies in the same folder, as a rename cannot cross file systems.
  return std::filesystem::path(file.string() + ".pruning");
}

void EventStore::SetRetention(Retention retention) {
  std::lock_guard pruning(pruneMutex_);
  retention_ = std::move(retention);
  retained_ = true;
}

bool EventStore::Compact() {
  Retention retention;
  {
    std::lock_guard pruning(pruneMutex_);
    retention = retention_;
  }
  return CompactWith(retention, Since::ThisRun);
}

bool EventStore::PruneUploaded(std::string_view service, uint64_t minBytes) {
  Retention only;
  only.uploaded = {std::string(service)};
  only.minBytes = minBytes;
  return CompactWith(only, Since::ThisRun);
}

bool EventStore::CompactWith(const Retention& retention, Since since) {
  std::lock_guard pruning(pruneMutex_);
  std::map<std::string, uint64_t, std::less<>> through;  // of each uploaded service
  for (const std::string& service : retention.uploaded) through[service] = UploadedThrough(service);
  std::shared_ptr<const OpenFile> file;
  uint64_t limit;
  {
    std::lock_guard lock(mutex_);
    const uint64_t kept = since == Since::ThisRun ? keptBytes_ : lastKeptBytes_;
    if (!file_ || size_ < std::max(retention.minBytes, 2 * kept)) return true;
    file = file_;
    limit = size_;
  }
  // What each line is to the retention: a marked event, a pending event of
  // an uploaded service, or another service's.
  struct Counts {
    std::map<std::string, uint64_t, std::less<>> pending;
    uint64_t others = 0;
  };
  enum class Kind { Marked, Pending, Other, Unread };
  std::string service;
  auto kindOf = [&](std::string_view line) {
    const auto r = Decode(line);
    if (!r) return Kind::Unread;
    service = r->service;
    auto it = through.find(service);
    if (it == through.end()) return Kind::Other;
    return r->sequence <= it->second ? Kind::Marked : Kind::Pending;
  };
  Counts total;
  if (retention.maxPending != SIZE_MAX || retention.keepOthers != SIZE_MAX) {
    const bool counted = ForEachLine(file->fd, limit, [&](std::string_view line) {
      const Kind kind = kindOf(line);
      if (kind == Kind::Pending) ++total.pending[service];
      if (kind == Kind::Other) ++total.others;
      return true;
    });
    if (!counted) return false;
  }
  Counts seen, dropped;
  // Oldest first: the first (total - bound) of a kind go.
  auto drop = [&](std::string_view line) {
    switch (kindOf(line)) {
      case Kind::Marked:
        return true;
      case Kind::Pending: {
        const uint64_t all = total.pending[service];
        if (all <= retention.maxPending || ++seen.pending[service] > all - retention.maxPending) return false;
        ++dropped.pending[service];
        return true;
      }
      case Kind::Other:
        if (total.others <= retention.keepOthers || ++seen.others > total.others - retention.keepOthers)
          return false;
        ++dropped.others;
        return true;
      default:
        return false;  // a line that does not read is not this store's to judge
    }
  };

  const std::filesystem::path temp = PruningFileFor(path_);
  int out = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  auto fail = [&](const char* what) {
    Log::Warning(std::string("EventStore: cannot prune ") + path_.string() + " (" + what + ": " +
                 DataDir::Why(errno) + "); it is kept whole");
    if (out >= 0) ::close(out);
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return false;
  };
  if (out < 0) return fail("open");
  if (flock(out, LOCK_EX | LOCK_NB) != 0) return fail("lock");
  // Copied while the game records on: only what was there when it began.
  std::string kept;
  uint64_t written = 0;
  bool writeFailed = false;
  std::string last;
  const bool read = ForEachLine(file->fd, limit, [&](std::string_view line) {
    if (!last.empty() && !drop(last)) {
      kept.append(last);
      kept += '\n';
    }
    last.assign(line);
    if (kept.size() >= (1 << 16)) {
      if (!WriteAll(out, kept)) return !(writeFailed = true);
      written += kept.size();
      kept.clear();
    }
    return true;
  });
  if (!last.empty()) {
    kept.append(last);
    kept += '\n';
  }
  if (!read) return fail("read");
  if (writeFailed || !WriteAll(out, kept)) return fail("write");
  written += kept.size();
  if (fdatasync(out) != 0) return fail("sync");
  uint64_t left;
  {
    std::lock_guard lock(mutex_);
    // What was recorded meanwhile goes over as it is, and the new file takes
    // the old one's place before the next record.
    const std::string tail = ReadRange(file->fd, limit, size_);
    if (tail.size() != size_ - limit || !WriteAll(out, tail)) return fail("write");
    if (::rename(temp.c_str(), path_.c_str()) != 0) return fail("rename");
    FsyncDir(path_.parent_path());
    file_ = std::make_shared<OpenFile>(out);
    size_ = written + tail.size();
    left = keptBytes_ = lastKeptBytes_ = size_;
  }
  {
    std::lock_guard lock(cursorMutex_);
    AppendCursor(KeptLine(left));
  }
  for (const auto& [name, n] : dropped.pending) {
    UploadState state = Upload(name);
    state.dropped += n;
    SaveUpload(name, state);
    Log::Warning("EventStore: " + std::to_string(n) + " " + name +
                 " events waiting to be sent were dropped, the oldest first: the events file keeps at most " +
                 std::to_string(retention.maxPending) + " of them (" + std::to_string(state.dropped) +
                 " dropped in all)");
  }
  if (dropped.others > 0)
    Log::Info("EventStore: dropped the " + std::to_string(dropped.others) +
              " oldest events that no service sends; the newest " + std::to_string(retention.keepOthers) +
              " stay");
  return true;
}

bool EventStore::ReadFile(const std::filesystem::path& file, const std::function<bool(EventRecord&&)>& visit,
                          std::string* error, size_t* skipped) {
  if (skipped) *skipped = 0;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;  // nothing recorded yet
    if (error) *error = DataDir::Why(errno);
    return false;
  }
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (ok && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    ok = false;
  }
  if (ok) {
    ok = ForEachLine(fd, static_cast<uint64_t>(st.st_size), [&](std::string_view line) {
      auto r = Decode(line);
      if (!r) {
        if (skipped) ++*skipped;
        return true;
      }
      return visit(std::move(*r));
    });
  }
  if (!ok && error) *error = DataDir::Why(errno);
  ::close(fd);
  return ok;
}

EventStore& EventStore::Current() {
  if (EventStore* s = current.load(std::memory_order_acquire)) return *s;
  // The run's own, so what a run (a test) recorded in memory ends with it.
  static const RunObject<EventStore> memoryOnly([] {
    Log::Warning("EventStore: no store is open; events are kept in memory only");
    return std::make_shared<EventStore>();
  });
  return memoryOnly.get();
}

// Takes no ownership: the caller keeps the store alive while it is current, and the store's
// destructor unsets it.
void EventStore::SetCurrent(EventStore* store) { current.store(store, std::memory_order_release); }

}  // namespace engine
