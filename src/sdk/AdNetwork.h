// The simulated ad network the game's ad managers talk to: initialisation
// with mediation adapter statuses, the request configuration, the ad
// inspector, and the clock that turns requests into events after their
// latency. Events reach the ad objects' handlers on the main thread (during
// the frame's Update) or on one background thread, as the settings say.
// Only one full-screen ad shows at a time; headless it closes by itself after
// its display time, or when CloseShowingAd is called (the script's "ad close").
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"
#include "sdk/AdError.h"
#include "sdk/AdFormat.h"
#include "sdk/AdNetworkSettings.h"

namespace sdk {

class AdNetworkClock;

struct AdapterStatus {
  enum class State { NotReady, Ready };
  std::string name;
  State state = State::NotReady;
  std::string description;
};
using InitializationStatus = std::vector<AdapterStatus>;

struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

// What a renderer needs to draw the full-screen ad on show.
struct ShowingAd {
  AdFormat format = AdFormat::Interstitial;
  bool inspector = false;  // the ad inspector, not an ad
  std::string adUnitId;
  double timeLeft = 0;      // seconds until the display time has run
  bool timeRanOut = false;  // for a rewarded ad: the reward has been earned
  std::string rewardType;
  double rewardAmount = 0;
  std::string headline, body, callToAction, advertiser;
};

struct LoadOutcome {
  bool filled = false;
  AdError error;
  FormatSettings format;
};

// One network a run: made at its first use, ended (its event thread stopped)
// with the run, so each run, and each test, starts with no ad, no event and
// the default settings.
class AdNetwork {
 public:
  static AdNetwork& Get();

  // --- What the game calls (main thread) ---
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  static bool IsInitialized();
  static void SetRequestConfiguration(RequestConfiguration configuration);
  static RequestConfiguration GetRequestConfiguration();
  // Opens the inspector over the game; the callback gets an error when it
  // cannot open, none when the user closes it.
  static void OpenAdInspector(std::function<void(const std::optional<AdError>&)> onClosed);

  // --- What the front end, the command line and tests call (main thread) ---
  // Closes the full-screen ad (or inspector) on show; false when none is up.
  static bool CloseShowingAd();
  static std::optional<ShowingAd> Showing();
  // Headless (the default) an ad closes once its display time has run; a
  // window leaves that to the close button.
  static void SetAutoClose(bool on);
  // Adds the script command "ad close".
  static void RegisterScriptCommands();
  // Forgets every ad, event and the initialisation, stops the event thread
  // and goes back to the default settings, within a run.
  static void Reset();

  // The run's settings (AdNetworkSettings::Current and SetCurrent); safe from any thread.
  AdNetworkSettings Settings() const;
  void UseSettings(AdNetworkSettings settings);
  bool EventsOnBackgroundThread() const { return backgroundEvents_; }

  // --- Used by the ad objects ---
  // Draws the outcome of one load of the format from the current settings.
  LoadOutcome DrawLoad(AdFormat format);
  // True with probability p, drawn from the game's seeded source (--seed).
  bool Chance(double p);
  // `apply` runs on the main thread once `delay` seconds of real time have
  // passed; when it answers true, `deliver` runs on the event thread. Safe
  // from any thread.
  void Schedule(double delay, std::function<bool()> apply, std::function<void()> deliver);
  // Puts a full-screen ad on show; false when another one is up.
  // `onTimeRanOut` runs when the display time has run, `onClosed` when it closes.
  bool BeginShow(ShowingAd info, double displayTime, std::function<void()> onTimeRanOut,
                 std::function<void()> onClosed);
  bool IsShowing() const;
  double Now() const { return now_.load(); }
  // Makes sure the running engine ticks the network (main thread).
  void EnsureClock();
  // Main thread: asks `done` at every frame from the next on, until it says
  // true (what the network watches on screen, such as a native ad's views).
  void EveryFrame(std::function<bool()> done);

  // One frame: waits until the event thread has delivered the previous
  // frame's events, ends a show whose time has run, then applies and delivers
  // the events that are due. Called by the clock component each frame. The
  // frame's drain of main-thread work waits for the event thread too, so a
  // run at a fixed step replays the same way, however slow that thread is.
  void Tick(double now);
  // Stops the event thread; events due later are delivered on the main
  // thread, or on a new event thread where the settings ask for one.
  void StopEventThread() { StopWorker(); }

  ~AdNetwork();

 private:
  AdNetwork() = default;
  struct Pending {
    double due;
    uint64_t seq;
    std::function<bool()> apply;
    std::function<void()> deliver;
  };
  struct Show {
    ShowingAd info;
    double endsAt;
    std::function<void()> onTimeRanOut;
    std::function<void()> onClosed;
  };
  void Deliver(std::function<void()> deliver, bool background);
  void WorkerLoop();
  void WaitForWorkerIdle();
  void StopWorker();
  bool CloseShow();

  mutable std::mutex mutex_;
  std::vector<Pending> pending_;
  uint64_t nextSeq_ = 0;
  std::optional<Show> show_;
  bool autoClose_ = true;
  bool initialized_ = false;
  AdNetworkSettings settings_ = AdNetworkSettings::Defaults();
  std::atomic<bool> backgroundEvents_{settings_.eventsOnBackgroundThread};
  RequestConfiguration requestConfiguration_;
  int loadsStarted_[5] = {};
  std::atomic<double> now_{0};
  engine::Ref<AdNetworkClock> clock_;
  std::vector<std::function<bool()>> frameChecks_;  // main thread only

  std::mutex workerMutex_;
  std::condition_variable workerWake_, workerIdle_;
  bool workerBusy_ = false;
  std::deque<std::function<void()>> workerQueue_;
  std::thread worker_;
  bool workerStop_ = false;
};

}  // namespace sdk
