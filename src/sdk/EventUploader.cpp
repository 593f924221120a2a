/*
 * Drains one service's stored events to the collector from a background thread. A notification
 * wakes the thread, which pauses to gather more events, sends batches until a short or empty one
 * shows it has caught up, and then prunes. Progress is kept in the store, so a failed batch is
 * simply read again. The stop flag ends the waits, and the cancel object is there for the post in
 * flight.
 */
#include "sdk/EventUploader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/platform/Network.h"
#include "engine/storage/EventStore.h"
#include "engine/core/Log.h"
#include "sdk/HttpRequest.h"

namespace sdk {
namespace {

nlohmann::json ToJson(const engine::EventRecord& r) {
  nlohmann::json params = nlohmann::json::array();
  for (const auto& p : r.params) {
    nlohmann::json value;
    // Keeps the held type, so a number stays a JSON number and is not turned into text.
    std::visit([&](const auto& v) { value = v; }, p.value);
    params.push_back({{"name", p.name}, {"type", engine::EventValueTypeName(p.value)}, {"value", value}});
  }
  return {{"sequence", r.sequence},
          {"timestamp_ms", r.timestampMs},
          {"kind", r.kind},
          {"name", r.name},
          {"params", std::move(params)}};
}

}  // namespace

// The thread is the last member declared, so everything Run uses is built before it starts.
EventUploader::EventUploader(engine::EventStore& store, std::string service, std::string installationId,
                             const ServicesSettings& settings)
    : store_(store),
      service_(std::move(service)),
      installationId_(std::move(installationId)),
      settings_(settings),
      thread_([this] { Run(); }) {}

EventUploader::~EventUploader() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Comes before the join, which would otherwise wait for a post to finish or time out.
  cancel_.Cancel();
  wake_.notify_all();
  thread_.join();
}

void EventUploader::Notify() {
  {
    std::lock_guard lock(mutex_);
    notified_ = true;
  }
  wake_.notify_all();
}

bool EventUploader::WaitForNotify() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [&] { return stop_ || notified_; });
  // Cleared before the store is read, so an event announced during sending brings another round.
  notified_ = false;
  return !stop_;
}

bool EventUploader::Sleep(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  // Watches only the stop flag, so a notification does not cut the pause short.
  return !wake_.wait_for(lock, delay, [&] { return stop_; });
}

void EventUploader::Run() {
  while (WaitForNotify()) {
    // Let the events that follow the first one join its post.
    if (!Sleep(settings_.uploadDelay)) return;
    std::chrono::milliseconds backoff = settings_.uploadRetryMin;
    for (bool more = true; more;) {
      if (!engine::Network::IsReachable()) {
        if (!Sleep(settings_.uploadInterval)) return;
        continue;
      }
      if (SendOneBatch(more)) {
        backoff = settings_.uploadRetryMin;
        continue;
      }
      // Back off whatever new events arrive: the collector is not taking any.
      if (!Sleep(backoff)) return;
      // With a minimum of 1 s and a maximum of 5 s, the waits would be 1, 2, 4, 5 and 5 s.
      backoff = std::min(backoff * 2, settings_.uploadRetryMax);
      // SendOneBatch has cleared it, and without this the failed batch would wait for the next
      // notification.
      more = true;
    }
    store_.PruneUploaded(service_, settings_.uploadPruneAbove);
  }
}

bool EventUploader::SendOneBatch(bool& more) {
  std::vector<engine::EventRecord> batch = store_.ReadPending(service_, settings_.uploadBatchSize);
  more = false;
  if (batch.empty()) return true;
  nlohmann::json events = nlohmann::json::array();
  for (const auto& r : batch) events.push_back(ToJson(r));
  nlohmann::json body = {
      {"installation_id", installationId_}, {"service", service_}, {"events", std::move(events)}};
  HttpResponse answer =
      HttpRequest::PostJson(settings_.analyticsUrl, body.dump(), {settings_.uploadTimeout, 64 << 10, &cancel_});
  if (!answer.answered || answer.status < 200 || answer.status >= 300) {
    // Said once per outage, not once per retry.
    if (failed_++ == failedWhenLastAccepted_)
      engine::Log::Warning("Analytics upload failed (" +
                           (answer.answered ? "HTTP " + std::to_string(answer.status) : answer.error) +
                           "); kept for a later try");
    return false;
  }
  if (failed_ != failedWhenLastAccepted_) engine::Log::Info("Analytics upload resumed");
  // Equal counters mean no failure since the last accepted batch. After three failures in a row
  // the first alone warns, and the next acceptance logs the resumption once.
  failedWhenLastAccepted_ = failed_;
  if (!store_.MarkUploaded(service_, batch.back().sequence)) {
    engine::Log::Warning("Analytics upload: accepted batch could not be marked; it will be sent again");
    return false;
  }
  ++accepted_;
  // A full batch may have more behind it; if not, the next read is empty and ends the loop.
  more = batch.size() == settings_.uploadBatchSize;
  return true;
}

}  // namespace sdk
