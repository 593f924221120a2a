/*
 * Simulates an ad network on the game's own clock. Requests put events on a pending list with a
 * due time, and Tick, given the current time, runs what has come due: first each event's apply
 * step on the ticking thread, then its deliver step there or on a worker thread, as the settings
 * say. One full-screen show at most is held at a time, and Tick also runs out its time. mutex_
 * guards the pending list, the show and the settings, while workerMutex_ guards the worker's queue
 * and flags; callbacks are called with neither held.
 */
#include "sdk/AdNetwork.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/InputScript.h"
#include "engine/sched/MainThreadDispatcher.h"
#include "sdk/AdNetworkClock.h"

namespace sdk {

AdNetwork& AdNetwork::Get() {
  static const engine::RunObject<AdNetwork> runNetwork([] { return std::shared_ptr<AdNetwork>(new AdNetwork()); });
  return runNetwork.get();
}

AdNetworkSettings AdNetwork::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void AdNetwork::UseSettings(AdNetworkSettings settings) {
  std::lock_guard lock(mutex_);
  // Read before the settings are moved from on the next line.
  backgroundEvents_ = settings.eventsOnBackgroundThread;
  settings_ = std::move(settings);
}

// The worker uses this object's members, and destroying a std::thread that is still joinable ends
// the program, so it is joined first.
AdNetwork::~AdNetwork() { StopWorker(); }

void AdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  AdNetwork& net = Get();
  net.EnsureClock();
  // The adapters' states are fixed at this call: settings changed during the latency do not alter
  // what onComplete receives.
  AdNetworkSettings settings = net.Settings();
  InitializationStatus status;
  for (auto& a : settings.adapters)
    status.push_back(
        {a.name, a.ready ? AdapterStatus::State::Ready : AdapterStatus::State::NotReady, a.description});
  // The flag is set in the apply step, which runs before delivery, so IsInitialized is already
  // true inside onComplete.
  net.Schedule(
      settings.initLatency,
      [&net] {
        std::lock_guard lock(net.mutex_);
        net.initialized_ = true;
        return true;
      },
      [onComplete = std::move(onComplete), status = std::move(status)] {
        if (onComplete) onComplete(status);
      });
}

bool AdNetwork::IsInitialized() {
  std::lock_guard lock(Get().mutex_);
  return Get().initialized_;
}

void AdNetwork::SetRequestConfiguration(RequestConfiguration configuration) {
  std::lock_guard lock(Get().mutex_);
  Get().requestConfiguration_ = std::move(configuration);
}

RequestConfiguration AdNetwork::GetRequestConfiguration() {
  std::lock_guard lock(Get().mutex_);
  return Get().requestConfiguration_;
}

void AdNetwork::OpenAdInspector(std::function<void(const std::optional<AdError>&)> onClosed) {
  AdNetwork& net = Get();
  net.EnsureClock();
  AdNetworkSettings settings = net.Settings();
  // Each way out goes through here, so onClosed comes from a Tick and never from inside the call
  // that opened the inspector. No error means it was opened and then closed.
  auto finish = [&net, onClosed](std::optional<AdError> error) {
    net.Schedule(
        0, [] { return true; },
        [onClosed, error] {
          if (onClosed) onClosed(error);
        });
  };
  if (settings.inspectorErrorCode != 0) {
    finish(AdError{settings.inspectorErrorCode, settings.inspectorErrorMessage});
    return;
  }
  ShowingAd info;
  info.inspector = true;
  info.headline = "Ad inspector";
  if (!net.BeginShow(info, settings.inspectorDisplayTime, nullptr, [finish] { finish(std::nullopt); }))
    finish(AdError{3, "The ad inspector cannot open while an ad is on show."});
}

bool AdNetwork::CloseShowingAd() { return Get().CloseShow(); }

std::optional<ShowingAd> AdNetwork::Showing() {
  AdNetwork& net = Get();
  std::lock_guard lock(net.mutex_);
  if (!net.show_) return std::nullopt;
  ShowingAd info = net.show_->info;
  // With auto close off a show can stay up after its time has run out; the time left then stays at
  // 0.
  info.timeLeft = std::max(0.0, net.show_->endsAt - net.Now());
  return info;
}

void AdNetwork::SetAutoClose(bool on) {
  std::lock_guard lock(Get().mutex_);
  Get().autoClose_ = on;
}

void AdNetwork::RegisterScriptCommands() {
  engine::InputScript::RegisterCommand("ad", [](const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0] != "close") throw engine::ScriptError("ad: expected 'ad close'");
    CloseShowingAd();
  });
}

void AdNetwork::Reset() {
  AdNetwork& net = Get();
  // Before the lock is taken, because a handler still running may need mutex_ to finish, and
  // joining it with the mutex held would hang.
  net.StopWorker();
  {
    std::lock_guard lock(net.mutex_);
    net.pending_.clear();
    net.show_.reset();
    net.autoClose_ = true;
    net.initialized_ = false;
    net.requestConfiguration_ = {};
    std::fill(std::begin(net.loadsStarted_), std::end(net.loadsStarted_), 0);
    net.now_ = 0;
  }
  net.frameChecks_.clear();
  net.UseSettings(AdNetworkSettings::Defaults());
}

LoadOutcome AdNetwork::DrawLoad(AdFormat format) {
  LoadOutcome out;
  // Settings takes mutex_ itself, so it is called before the lock below.
  out.format = Settings().format(format);
  int started;
  {
    std::lock_guard lock(mutex_);
    started = loadsStarted_[static_cast<int>(format)]++;
  }
  // With failFirstLoads at 2, the loads that find 0 and 1 in the counter fail and the third is the
  // first left to chance. A forced failure does not reach Chance, so it uses up no random number.
  out.filled = started >= out.format.failFirstLoads && Chance(out.format.fillRate);
  if (!out.filled) out.error = {out.format.failureCode, out.format.failureMessage};
  return out;
}

bool AdNetwork::Chance(double p) {
  // Certain outcomes draw nothing, so they leave the random sequence where it was.
  if (p <= 0) return false;
  if (p >= 1) return true;
  return engine::Random::value() < p;
}

void AdNetwork::Schedule(double delay, std::function<bool()> apply, std::function<void()> deliver) {
  std::lock_guard lock(mutex_);
  // A negative delay counts as 0. The sequence number keeps events with the same due time in the
  // order they were asked for.
  pending_.push_back({Now() + std::max(0.0, delay), nextSeq_++, std::move(apply), std::move(deliver)});
}

bool AdNetwork::BeginShow(ShowingAd info, double displayTime, std::function<void()> onTimeRanOut,
                          std::function<void()> onClosed) {
  std::lock_guard lock(mutex_);
  if (show_) return false;
  show_ = Show{std::move(info), Now() + displayTime, std::move(onTimeRanOut), std::move(onClosed)};
  return true;
}

bool AdNetwork::IsShowing() const {
  std::lock_guard lock(mutex_);
  return show_.has_value();
}

bool AdNetwork::CloseShow() {
  std::function<void()> onClosed;
  {
    std::lock_guard lock(mutex_);
    if (!show_) return false;
    // The callback is taken out and the show cleared before it is called, outside the lock: it may
    // schedule an event, as the inspector's does, or begin another show.
    onClosed = std::move(show_->onClosed);
    show_.reset();
  }
  if (onClosed) onClosed();
  return true;
}

void AdNetwork::EnsureClock() {
  engine::Engine* engine = engine::Engine::Current();
  // Does nothing without a running engine or when the clock is already there, so callers may call
  // it each time.
  if (!engine || clock_) return;
  engine::GameObject* go = engine->CreateGameObject("[AdNetwork]");
  engine->MoveToPersistent(go);
  clock_.Reset(go->AddComponent<AdNetworkClock>());
  // The event thread delivers the frame's events while the rest of the frame
  // runs; the handlers' posts to the main thread must all be in before the
  // frame drains them, and in the same place in the queue, or a slow thread
  // moves them and a run no longer replays.
  engine->dispatcher().SettleBeforeDrain([this] { WaitForWorkerIdle(); });
}

// The check is first asked at the next Tick and then once a tick until it returns true, which
// drops it.
void AdNetwork::EveryFrame(std::function<bool()> done) {
  EnsureClock();
  frameChecks_.push_back(std::move(done));
}

void AdNetwork::Tick(double now) {
  // Handlers from the last tick finish before the time moves, so they do not see it change under
  // them.
  WaitForWorkerIdle();
  now_ = now;
  std::vector<std::function<bool()>> checks;
  // Swapped out first, so a check may call EveryFrame while the loop runs; what it adds waits for
  // the next tick.
  checks.swap(frameChecks_);
  for (auto& done : checks)
    if (!done()) frameChecks_.push_back(std::move(done));
  std::function<void()> timeRanOut;
  bool close = false;
  bool background = backgroundEvents_;
  {
    std::lock_guard lock(mutex_);
    if (show_ && !show_->info.timeRanOut && now >= show_->endsAt) {
      // The flag makes this happen once for each show, even if it stays open. The callback runs
      // after the lock is released and before any close. What either one schedules with no delay
      // is due at once and still goes out in this tick.
      show_->info.timeRanOut = true;
      timeRanOut = std::move(show_->onTimeRanOut);
      close = autoClose_;
    }
  }
  if (timeRanOut) timeRanOut();
  if (close) CloseShow();

  // Only what was due when the frame began: a handler that asks again at
  // once is answered at the next frame, as a real network would.
  std::vector<Pending> due;
  {
    std::lock_guard lock(mutex_);
    // Events still to come stay in front in their order, and the due ones move to the tail to be
    // taken. At 1.2, one due at 1.0 goes and one due at 1.5 stays.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [now](const Pending& p) { return p.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
  }
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // An apply step that returns false drops its event, which is how a load replaced by a newer one
  // vanishes. It is asked just before its own delivery, so it sees what earlier apply steps
  // changed.
  for (Pending& p : due)
    if (!p.apply || p.apply()) Deliver(std::move(p.deliver), background);
}

void AdNetwork::Deliver(std::function<void()> deliver, bool background) {
  if (!deliver) return;
  if (!background) {
    deliver();
    return;
  }
  std::lock_guard lock(workerMutex_);
  // The thread starts with the first background delivery, and again after StopWorker, which leaves
  // worker_ empty. The stop flag must be cleared first or the new loop would return at once.
  if (!worker_.joinable()) {
    workerStop_ = false;
    worker_ = std::thread([this] { WorkerLoop(); });
  }
  workerQueue_.push_back(std::move(deliver));
  workerWake_.notify_one();
}

void AdNetwork::WorkerLoop() {
  engine::MainThreadDispatcher::HoldPostsOfThisThread();
  std::unique_lock lock(workerMutex_);
  for (;;) {
    workerWake_.wait(lock, [this] { return workerStop_ || !workerQueue_.empty(); });
    if (workerStop_) return;
    auto next = std::move(workerQueue_.front());
    workerQueue_.pop_front();
    // The queue can be empty while a handler still runs; this flag keeps WaitForWorkerIdle waiting
    // until it is done. The lock is let go for the call so that more work can be queued meanwhile.
    workerBusy_ = true;
    lock.unlock();
    next();
    lock.lock();
    workerBusy_ = false;
    if (workerQueue_.empty()) workerIdle_.notify_all();
  }
}

// Must not be called from a handler on the worker, which would wait for itself. It returns at once
// if no worker was ever started.
void AdNetwork::WaitForWorkerIdle() {
  std::unique_lock lock(workerMutex_);
  workerIdle_.wait(lock, [this] { return workerStop_ || (workerQueue_.empty() && !workerBusy_); });
}

void AdNetwork::StopWorker() {
  std::thread worker;
  {
    std::lock_guard lock(workerMutex_);
    workerStop_ = true;
    workerQueue_.clear();
    workerWake_.notify_all();
    workerIdle_.notify_all();
    // Moved out under the lock but joined after it, since WorkerLoop needs workerMutex_ to see the
    // flag and return. Deliveries still queued are dropped, while one already running is waited
    // for.
    worker = std::move(worker_);
  }
  if (worker.joinable()) worker.join();
}

}  // namespace sdk
