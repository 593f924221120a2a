// Sends the recorded events of one service to a collector in batches, on its
// own thread. Nothing is sent while the device reports no network. A new
// event starts a short pause, so one post carries what was recorded
// meanwhile (up to a batch). A batch is marked uploaded only once the
// collector accepted it (any 2xx answer), so events survive a killed process
// or a collector that is down, and a marked event is never sent again; failed
// batches are retried with a doubling, bounded back-off. Once it has caught
// up, the uploaded events are pruned from the events file.
//
// Body of a batch (POST, application/json):
//   {"installation_id":"…","service":"analytics","events":[{"sequence":1,
//    "timestamp_ms":…,"kind":"event","name":"level_start","params":
//    [{"name":"level","type":"text","value":"4"}]}]}
// A batch may be sent again after a crash between acceptance and marking;
// collectors drop repeats by installation id and sequence.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "sdk/HttpRequest.h"
#include "sdk/ServicesSettings.h"

namespace engine {
class EventStore;
}

namespace sdk {

class EventUploader {
 public:
  EventUploader(engine::EventStore& store, std::string service, std::string installationId,
                const ServicesSettings& settings);
  ~EventUploader();  // stops; what is not accepted yet stays for the next run
  EventUploader(const EventUploader&) = delete;
  EventUploader& operator=(const EventUploader&) = delete;

  // New events are waiting (any thread).
  void Notify();
  uint64_t BatchesAccepted() const { return accepted_; }
  uint64_t BatchesFailed() const { return failed_; }

 private:
  void Run();
  bool SendOneBatch(bool& more);  // false when the collector did not accept it
  // False once the uploader is to stop.
  bool WaitForNotify();
  bool Sleep(std::chrono::milliseconds delay);

  engine::EventStore& store_;
  std::string service_;
  std::string installationId_;
  ServicesSettings settings_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool notified_ = true;  // look once at start: a previous run may have left events
  std::atomic<uint64_t> accepted_{0};
  std::atomic<uint64_t> failed_{0};
  uint64_t failedWhenLastAccepted_ = 0;  // uploader thread only
  HttpCancel cancel_;  // the post in flight ends when the uploader goes
  std::thread thread_;
};

}  // namespace sdk
