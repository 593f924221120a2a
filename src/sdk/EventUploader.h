// Sends the recorded events of one service to a collector in batches, on its
// own thread. Nothing is sent while the device reports no network. A new
// event starts a short pause, so one post carries what was recorded
// meanwhile (up to a batch).
//
// Delivery rules (the batch's body and its acknowledgement are the format's,
// sdk/UploadFormat.h):
// - a 2xx answer that acknowledges the batch: what it took is marked
//   uploaded and never sent again; a 2xx answer that does not (a proxy's or a
//   captive portal's page) takes nothing;
// - 413: the batch is halved, down to one event; past an event refused alone
//   the next is sent, and once the collector takes that, the one is set aside
//   (counted in the store, said once a run); a collector that refuses a
//   batch's worth of events one by one refuses everything: they are kept, as
//   for any other refusal;
// - a redirect (3xx) or another refusal (4xx): kept, and tried again only
//   after the longest back-off;
// - no answer, 408, 429, 5xx, a 2xx without acknowledgement: kept, and tried
//   again after a back-off that doubles from its shortest to its longest;
// - a Retry-After (seconds or an HTTP date, at most a day) sets the pause
//   instead.
// The pause and the back-off are kept in the store, so a new launch goes on
// with them. A problem is said once, when it begins, and its end once.
// When the uploader goes (the game quitting), what waits is posted at once,
// within a short deadline, unless a pause is in force.
// Once it has caught up, the uploaded events are pruned from the events file.
//
// A batch may be sent again after a crash between acceptance and marking;
// collectors drop repeats by installation id and sequence. Events past the
// numbering given out (PostLimit) wait until it is raised.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/storage/EventStore.h"
#include "sdk/HttpRequest.h"
#include "sdk/ServicesSettings.h"
#include "sdk/UploadFormat.h"

namespace sdk {

class EventUploader {
 public:
  // Events numbered past `through` are not posted until Allow raises it (the
  // installation's numbering given out, sdk/SequenceMark.h); `ask` is called
  // on the uploader's thread when events wait past it.
  struct PostLimit {
    uint64_t through = 0;
    std::function<void()> ask;
  };
  // Without a format, the collector's own (sdk/JsonBatchFormat.h); without a
  // limit, every event may be posted.
  EventUploader(engine::EventStore& store, std::string service, std::string installationId,
                const ServicesSettings& settings, std::unique_ptr<UploadFormat> format = nullptr,
                std::optional<PostLimit> limit = std::nullopt);
  // Posts what waits (within settings.uploadQuitDeadline), then stops; what
  // is not taken yet stays for the next run.
  ~EventUploader();
  EventUploader(const EventUploader&) = delete;
  EventUploader& operator=(const EventUploader&) = delete;

  // New events are waiting (any thread).
  void Notify();
  // Posts what waits without the gathering pause, as the game goes out of
  // sight (a phone's app may not come back). A pause in force still holds.
  void PostNow();
  // Events up to `through` may be posted now (any thread); those that waited
  // for it go at once.
  void Allow(uint64_t through);
  // For a post that gets no answer (a page's, made by the browser once the
  // page is gone): the body of what waits, up to a batch within the
  // numbering given out, fewer events until it fits in `maxBytes`; empty
  // when nothing waits. Nothing is marked by it: what it carries is sent
  // again, and the collector counts it once. Any thread.
  std::string BodyOfWhatWaits(size_t maxBytes) const;
  std::string ContentType() const { return format_->ContentType(); }
  uint64_t BatchesAccepted() const { return accepted_; }
  uint64_t BatchesFailed() const { return failed_; }

 private:
  using SteadyClock = std::chrono::steady_clock;
  enum class Outcome { CaughtUp, More, Failed };
  // How an answer is taken (see the rules above).
  enum class Answer { Taken, TooLarge, Transient, Refused };

  void Run();
  // Posts batches until none waits; false once the uploader is quitting and
  // can post no more.
  bool UploadPending();
  Outcome SendOneBatch(std::chrono::milliseconds timeout);
  // Leaves out the events past the limit, asking for it to be raised; true
  // when none is left.
  bool HoldPastLimit(std::vector<engine::EventRecord>& events);
  void Pause(Answer answer, const HttpResponse& response, const std::string& why);
  // Said once a run, when the first events refused alone are set aside.
  void SaySetAside();
  // Waits until `until`, a wake-up from Notify (or PostNow, with
  // `gathering`), or the quit; false once quitting.
  bool Wait(SteadyClock::time_point until, bool gathering);
  bool WaitForEvents();
  // The time left for a post, or none once quitting and out of time.
  std::optional<std::chrono::milliseconds> PostBudget();

  engine::EventStore& store_;
  std::string service_;
  std::string installationId_;
  ServicesSettings settings_;
  std::unique_ptr<UploadFormat> format_;
  std::function<void()> askForMore_;  // the limit's `ask`

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool notified_ = true;  // look once at start: a previous run may have left events
  bool postNow_ = false;
  std::optional<SteadyClock::time_point> quitBy_;
  bool finished_ = false;
  uint64_t postable_ = UINT64_MAX;  // the last sequence that may be posted
  bool held_ = false;               // events wait past it

  // The uploader thread's own.
  engine::EventStore::UploadState state_;
  SteadyClock::time_point pauseUntil_{};
  size_t batchLimit_;
  bool troubled_ = false;  // a problem was said and has not ended yet
  // Events at the head refused even alone (413), not set aside yet, and the
  // first of them in words.
  size_t refusedAlone_ = 0;
  uint64_t refusedHead_ = 0;
  std::string refusedFirst_;
  bool saidSetAside_ = false;

  std::atomic<uint64_t> accepted_{0};
  std::atomic<uint64_t> failed_{0};
  HttpCancel cancel_;  // the post in flight ends when the uploader goes
  std::thread thread_;
};

}  // namespace sdk
