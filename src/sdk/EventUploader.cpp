#include "sdk/EventUploader.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "sdk/HttpRequest.h"
#include "sdk/JsonBatchFormat.h"
#include "sdk/RetryAfter.h"

namespace sdk {
namespace {

using std::chrono::milliseconds;
constexpr size_t kMaxAnswerBytes = 64 << 10;

int64_t NowMs() {
  return std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

EventUploader::EventUploader(engine::EventStore& store, std::string service, std::string installationId,
                             const ServicesSettings& settings, std::unique_ptr<UploadFormat> format,
                             std::optional<PostLimit> limit)
    : store_(store),
      service_(std::move(service)),
      installationId_(std::move(installationId)),
      settings_(settings),
      format_(format ? std::move(format) : std::make_unique<JsonBatchFormat>()),
      askForMore_(limit ? std::move(limit->ask) : nullptr),
      postable_(limit ? limit->through : UINT64_MAX),
      batchLimit_(std::max<size_t>(settings_.uploadBatchSize, 1)),
      thread_([this] { Run(); }) {}

EventUploader::~EventUploader() {
  std::unique_lock lock(mutex_);
  const auto by = SteadyClock::now() + settings_.uploadQuitDeadline;
  quitBy_ = by;
  wake_.notify_all();
  // A post under way when the deadline passes is ended: what it carried is
  // sent again next time.
  wake_.wait_until(lock, by, [&] { return finished_; });
  lock.unlock();
  cancel_.Cancel();
  thread_.join();
}

void EventUploader::Notify() {
  std::lock_guard lock(mutex_);
  notified_ = true;
  wake_.notify_all();
}

void EventUploader::PostNow() {
  std::lock_guard lock(mutex_);
  postNow_ = true;
  wake_.notify_all();
}

void EventUploader::Allow(uint64_t through) {
  std::lock_guard lock(mutex_);
  postable_ = std::max(postable_, through);
  // What waited for it goes without another gathering pause.
  if (std::exchange(held_, false)) postNow_ = true;
  wake_.notify_all();
}

std::string EventUploader::BodyOfWhatWaits(size_t maxBytes) const {
  std::vector<engine::EventRecord> events =
      store_.ReadPending(service_, std::max<size_t>(settings_.uploadBatchSize, 1));
  {
    std::lock_guard lock(mutex_);
    std::erase_if(events, [&](const engine::EventRecord& e) { return e.sequence > postable_; });
  }
  for (; !events.empty(); events.resize(events.size() / 2)) {
    std::string body = format_->Body({installationId_, service_, events});
    if (body.size() <= maxBytes) return body;
  }
  return {};
}

bool EventUploader::WaitForEvents() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [&] { return quitBy_ || notified_ || postNow_; });
  if (quitBy_) return false;  // what was notified is posted at the quit
  notified_ = false;
  return true;
}

bool EventUploader::Wait(SteadyClock::time_point until, bool gathering) {
  std::unique_lock lock(mutex_);
  wake_.wait_until(lock, until, [&] { return quitBy_ || (gathering && postNow_); });
  if (gathering) postNow_ = false;
  return !quitBy_;
}

std::optional<milliseconds> EventUploader::PostBudget() {
  std::lock_guard lock(mutex_);
  if (!quitBy_) return settings_.uploadTimeout;
  const auto left = std::chrono::duration_cast<milliseconds>(*quitBy_ - SteadyClock::now());
  if (left <= milliseconds(0)) return std::nullopt;
  return std::min(left, settings_.uploadTimeout);
}

void EventUploader::Run() {
  // A pause begun in an earlier run goes on, but never for longer than it
  // was asked for: a clock set back would stretch it.
  state_ = store_.Upload(service_);
  if (const int64_t now = NowMs(); state_.pauseEndMs > now) {
    const int64_t left =
        std::min({state_.pauseEndMs - now, state_.pauseMs,
                  int64_t{std::chrono::duration_cast<milliseconds>(RetryAfter::kLongest).count()}});
    pauseUntil_ = SteadyClock::now() + milliseconds(left);
    // Nor is such an end kept: each launch would find it as far off again.
    if (state_.pauseEndMs > now + left) {
      state_.pauseEndMs = now + left;
      store_.SaveUpload(service_, state_);
    }
  }
  bool caughtUp = false;
  while (WaitForEvents()) {
    caughtUp = false;
    // Let the events that follow the first one join its post.
    if (!Wait(SteadyClock::now() + settings_.uploadDelay, true)) break;
    const uint64_t delivered = accepted_;
    if (!(caughtUp = UploadPending())) break;
    // As the services' retention says (sdk/Services.h), once something went:
    // a rewrite that drops nothing only raises the size the next one waits for.
    if (accepted_ != delivered) store_.Compact();
  }
  bool more;
  {
    std::lock_guard lock(mutex_);
    more = notified_ || postNow_ || !caughtUp;
  }
  if (more) UploadPending();  // the quit: what waits goes now, within its deadline
  std::lock_guard lock(mutex_);
  finished_ = true;
  wake_.notify_all();
}

bool EventUploader::UploadPending() {
  for (;;) {
    if (SteadyClock::now() < pauseUntil_) {
      if (!Wait(pauseUntil_, false)) return false;
      continue;
    }
    if (!engine::Network::IsReachable()) {
      if (!Wait(SteadyClock::now() + settings_.uploadInterval, false)) return false;
      continue;
    }
    const auto budget = PostBudget();
    if (!budget) return false;
    const Outcome outcome = SendOneBatch(*budget);
    if (outcome == Outcome::CaughtUp) return true;
    if (cancel_.Canceled()) return false;
  }
}

EventUploader::Outcome EventUploader::SendOneBatch(milliseconds timeout) {
  // Past the events refused alone, the next ones are offered: those are set
  // aside only once the collector takes what follows them.
  std::vector<engine::EventRecord> events = store_.ReadPending(service_, refusedAlone_ + batchLimit_);
  // (They may have gone meanwhile, dropped by the events file's bound.)
  if (refusedAlone_ > 0 && (events.empty() || events.front().sequence != refusedHead_)) refusedAlone_ = 0;
  if (events.size() <= refusedAlone_) return Outcome::CaughtUp;  // they wait for one to follow
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(refusedAlone_));
  if (HoldPastLimit(events)) return Outcome::CaughtUp;
  const UploadBatch batch{installationId_, service_, events};
  const std::string body = format_->Body(batch);
  const HttpResponse answer = HttpRequest::Post(settings_.analyticsUrl, body, format_->ContentType(),
                                                {timeout, kMaxAnswerBytes, &cancel_});
  if (cancel_.Canceled()) return Outcome::Failed;  // the game quit: neither taken nor refused

  std::string why = answer.answered ? "HTTP " + std::to_string(answer.status) : answer.error;
  Answer kind = Answer::Transient;
  std::optional<uint64_t> through;
  if (answer.answered) {
    const int status = answer.status;
    if (status >= 200 && status < 300) {
      through = format_->Acknowledged(batch, answer.body);
      kind = through ? Answer::Taken : Answer::Transient;
      if (!through) why += " without an acknowledgement";
    } else if (status == 413) {
      kind = Answer::TooLarge;
    } else if ((status >= 300 && status < 500) && status != 408 && status != 429) {
      kind = Answer::Refused;
    }
  }
  if (kind != Answer::Taken) ++failed_;
  switch (kind) {
    case Answer::Taken: {
      const size_t setAside = std::exchange(refusedAlone_, 0);
      state_.through = *through;
      state_.setAside += setAside;
      state_.pauseEndMs = state_.pauseMs = state_.backoffMs = 0;
      if (!store_.SaveUpload(service_, state_)) {
        Pause(Answer::Transient, {}, "the taken batch could not be marked, so it will be sent again");
        return Outcome::Failed;
      }
      if (setAside > 0) SaySetAside();
      ++accepted_;
      if (troubled_) engine::Log::Info("Analytics upload resumed");
      troubled_ = false;
      return *through < events.back().sequence || events.size() == batchLimit_ ? Outcome::More
                                                                               : Outcome::CaughtUp;
    }
    case Answer::TooLarge:
      if (events.size() > 1) {
        batchLimit_ = events.size() / 2;
        engine::Log::Info("Analytics upload: the collector refuses " + std::to_string(events.size()) +
                          " events in one post (HTTP 413); sending " + std::to_string(batchLimit_) +
                          " at a time");
        return Outcome::More;
      }
      if (refusedAlone_ == 0) {
        refusedHead_ = events.front().sequence;
        refusedFirst_ = "event " + std::to_string(events.front().sequence) + " ('" + events.front().name +
                        "', " + std::to_string(body.size()) + " bytes posted)";
      }
      // A batch's worth refused one by one: it is the collector that refuses
      // everything, not these events that are too large.
      if (++refusedAlone_ < std::max<size_t>(settings_.uploadBatchSize, 1)) return Outcome::More;
      refusedAlone_ = 0;
      Pause(Answer::Refused, answer, "HTTP 413 for every event, even alone");
      return Outcome::Failed;
    default:
      Pause(kind, answer, why);
      return Outcome::Failed;
  }
}

bool EventUploader::HoldPastLimit(std::vector<engine::EventRecord>& events) {
  {
    std::lock_guard lock(mutex_);
    const uint64_t limit = postable_;
    if (events.empty() || events.back().sequence <= limit) return false;
    held_ = true;
    std::erase_if(events, [&](const engine::EventRecord& e) { return e.sequence > limit; });
  }
  if (askForMore_) askForMore_();
  return events.empty();
}

void EventUploader::Pause(Answer answer, const HttpResponse& response, const std::string& why) {
  const auto now = std::chrono::system_clock::now();
  milliseconds pause;
  std::optional<RetryAfter::Clock::time_point> asked;
  if (response.retryAfter) asked = RetryAfter::Parse(*response.retryAfter, now);
  if (asked) {
    pause = std::max(std::chrono::ceil<milliseconds>(*asked - now), settings_.uploadRetryMin);
  } else if (answer == Answer::Refused) {
    // Asking again soon would only be refused again.
    pause = settings_.uploadRetryMax;
    state_.backoffMs = pause.count();
  } else {
    pause = std::clamp(milliseconds(state_.backoffMs), settings_.uploadRetryMin, settings_.uploadRetryMax);
    state_.backoffMs = std::min(pause * 2, settings_.uploadRetryMax).count();
  }
  pauseUntil_ = SteadyClock::now() + pause;
  state_.pauseMs = pause.count();
  state_.pauseEndMs = NowMs() + pause.count();
  store_.SaveUpload(service_, state_);
  // Said once a problem, not once a retry.
  if (troubled_) return;
  troubled_ = true;
  const std::string seconds = std::to_string((pause.count() + 999) / 1000) + " s";
  if (answer == Answer::Refused)
    engine::Log::Warning("Analytics upload refused (" + why +
                         "); the events are kept and offered again every " + seconds);
  else
    engine::Log::Warning("Analytics upload failed (" + why + "); kept for a later try, the next in " +
                         seconds);
}

void EventUploader::SaySetAside() {
  if (saidSetAside_) return;
  saidSetAside_ = true;
  engine::Log::Warning(
      "Analytics upload: the collector refuses " + refusedFirst_ +
      " even alone (HTTP 413) and takes what follows; it is set aside, as are any others like it (" +
      std::to_string(state_.setAside) + " so far)");
}

}  // namespace sdk
