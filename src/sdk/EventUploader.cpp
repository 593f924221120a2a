#include "sdk/EventUploader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/storage/EventStore.h"
#include "engine/core/Log.h"
#include "sdk/HttpRequest.h"

namespace sdk {
namespace {

nlohmann::json ToJson(const engine::EventRecord& r) {
  nlohmann::json params = nlohmann::json::array();
  for (const auto& p : r.params) {
    nlohmann::json value;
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

void EventUploader::WaitFor(std::chrono::milliseconds delay, bool stopOnNotify) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, delay, [&] { return stop_ || (stopOnNotify && notified_); });
  notified_ = false;
}

void EventUploader::Run() {
  std::chrono::milliseconds backoff = settings_.uploadRetryMin;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    bool more = false;
    if (SendOneBatch(more)) {
      backoff = settings_.uploadRetryMin;
      if (!more) WaitFor(settings_.uploadInterval, true);
    } else {
      // Back off whatever new events arrive: the collector is not taking any.
      WaitFor(backoff, false);
      backoff = std::min(backoff * 2, settings_.uploadRetryMax);
    }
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
  HttpResponse answer = HttpRequest::PostJson(settings_.analyticsUrl, body.dump(), {settings_.fetchTimeout, 64 << 10});
  if (!answer.answered || answer.status < 200 || answer.status >= 300) {
    // Said once per outage, not once per retry.
    if (failed_++ == failedWhenLastAccepted_)
      engine::Log::Warning("Analytics upload failed (" +
                           (answer.answered ? "HTTP " + std::to_string(answer.status) : answer.error) +
                           "); kept for a later try");
    return false;
  }
  if (failed_ != failedWhenLastAccepted_) engine::Log::Info("Analytics upload resumed");
  failedWhenLastAccepted_ = failed_;
  if (!store_.MarkUploaded(service_, batch.back().sequence)) {
    engine::Log::Warning("Analytics upload: accepted batch could not be marked; it will be sent again");
    return false;
  }
  ++accepted_;
  more = batch.size() == settings_.uploadBatchSize;
  return true;
}

}  // namespace sdk
