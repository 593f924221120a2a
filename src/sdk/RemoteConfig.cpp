/*
 * Fetches configuration values on a worker thread and serves them beside local defaults, with one
 * mutex guarding the value maps, the status and the running flag. FetchAsync either answers at
 * once, hands out the task already running or starts the worker. The worker makes its request
 * without the lock, stores the outcome under it, finishes the task and clears running_ last.
 * Fetched values stay out of lookups until ActivateAsync makes them active. Changes to the stored
 * pause are posted to the main thread.
 */
#include "sdk/RemoteConfig.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/platform/Network.h"
#include "sdk/HttpRequest.h"
#include "engine/core/BoundedJson.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/sched/MainThreadDispatcher.h"
#include "sdk/RetryAfter.h"
#include "sdk/Services.h"

namespace sdk {
namespace {

constexpr std::chrono::seconds kThrottleWithoutRetryAfter{60};

std::string TextOf(const RemoteConfig::DefaultValue& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using X = std::decay_t<decltype(x)>;
        // Strings are kept without JSON quotes; the rest take their JSON text, so true becomes
        // "true" and 1.5 becomes "1.5".
        if constexpr (std::is_same_v<X, std::string>)
          return x;
        else
          return nlohmann::json(x).dump();
      },
      v);
}

std::string TextOf(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

RemoteConfig::~RemoteConfig() {
  // Cancelling comes first so that the join is short; the join is needed because the worker uses
  // this object's members.
  cancel_.Cancel();
  if (worker_.joinable()) worker_.join();
}

// The pause a server asked for outlives the run: without it every launch
// would ask again.
void RemoteConfig::LoadThrottle() {
  // Runs under the lock FetchAsync holds, and reads the store once per object; later pauses reach
  // info_ directly from Fetch.
  if (throttleLoaded_) return;
  throttleLoaded_ = true;
  const engine::KeyValueStore& store = engine::KeyValueStore::Current();
  const int64_t until = store.GetInt(kThrottledUntilKey, 0);
  const auto now = ConfigInfo::Clock::now();
  if (until <= 0) return;
  // The pause lasts no longer than it was asked for: with the clock set back
  // its stored end lies further off, and is not believed.
  // (An end stored without its length is held to the longest pause.)
  const int64_t longest = std::chrono::duration_cast<std::chrono::seconds>(RetryAfter::kLongest).count();
  const int64_t asked = std::clamp<int64_t>(store.GetInt(kThrottleSecondsKey, longest), 0, longest);
  // The earlier end wins: with a stored end 10 hours off but only 60 s asked for, the pause ends
  // 60 s from now.
  info_.ThrottledEndTime = std::min(ConfigInfo::Clock::from_time_t(static_cast<time_t>(until)),
                                    now + std::chrono::seconds(asked));
  // Nor is such an end kept: each launch would find it as far off again.
  const auto end = static_cast<int64_t>(ConfigInfo::Clock::to_time_t(info_.ThrottledEndTime));
  if (end < until)
    engine::MainThreadDispatcher::Current().Post([end] {
      engine::KeyValueStore& store = engine::KeyValueStore::Current();
      store.SetInt(kThrottledUntilKey, end);
      store.Flush();
    });
}

RemoteConfig& RemoteConfig::DefaultInstance() { return Services::Current().remoteConfig(); }

Task<> RemoteConfig::SetDefaultsAsync(const std::vector<std::pair<std::string, DefaultValue>>& defaults) {
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : defaults) defaults_[key] = TextOf(value);
  return Task<>::FromResult({});
}

Task<> RemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration) {
  const auto now = ConfigInfo::Clock::now();
  std::unique_lock lock(mutex_);
  // A caller arriving during a request shares its task, whatever cacheExpiration it passed.
  if (running_) return runningTask_;
  LoadThrottle();
  Task<> task;
  // Only a success as the latest outcome counts as fresh, so a failure after it makes the next
  // call ask again. With 300 s, a fetch 299 s old is reused and one 300 s old is not.
  if (info_.LastFetchStatus == LastFetchStatus::Success &&
      info_.FetchTime != ConfigInfo::Clock::time_point{} && now - info_.FetchTime < cacheExpiration) {
    task.SetResult({});
    return task;
  }
  if (info_.ThrottledEndTime > now) {
    info_.LastFetchStatus = LastFetchStatus::Failure;
    info_.LastFetchFailureReason = FetchFailureReason::Throttled;
    task.SetResult({});
    return task;
  }
  if (settings_.configUrl.empty()) {
    // FailFetch locks mutex_ itself, and the mutex is not recursive, so it must be released first.
    lock.unlock();
    FailFetch(task, "no remote configuration address is set");
    return task;
  }
  if (!engine::Network::IsReachable()) {
    lock.unlock();
    FailFetch(task, "the network is not reachable");
    return task;
  }
  running_ = true;
  runningTask_ = task;
  info_.LastFetchStatus = LastFetchStatus::Pending;
  // Joining with mutex_ held cannot deadlock: the worker clears running_ in its last locked
  // section. Assigning over a thread that is still joinable would terminate the program.
  if (worker_.joinable()) worker_.join();  // the previous request has ended (running_ was false)
  worker_ = std::thread([this, task] { Fetch(task); });
  return task;
}

void RemoteConfig::FailFetch(const Task<>& task, const std::string& why) {
  {
    // The status is set before the task faults, so a continuation that calls Info() already finds
    // the failure.
    std::lock_guard lock(mutex_);
    info_.LastFetchStatus = LastFetchStatus::Failure;
    info_.LastFetchFailureReason = FetchFailureReason::Error;
  }
  task.SetError("remote configuration: " + why);
  EndFetch();
}

// After the task's result: whoever waited for the end (a headless start) then
// finds the continuation already queued for the main thread, however late
// this thread runs again.
void RemoteConfig::EndFetch() {
  {
    std::lock_guard lock(mutex_);
    running_ = false;
  }
  ended_.notify_all();
}

std::optional<RemoteConfig::Values> RemoteConfig::ReadAnswer(std::string_view body, std::string& why) {
  nlohmann::json j;
  try {
    j = engine::BoundedJson::Parse(body, {kMaxAnswerBytes, 64, 100'000});
  } catch (const engine::BoundedJsonError& e) {
    why = e.what();
    return std::nullopt;
  }
  if (!j.is_object()) {
    why = "the answer is not a JSON object";
    return std::nullopt;
  }
  Values values;
  // An empty object is a valid answer and gives an empty map, not nullopt.
  for (const auto& [key, value] : j.items()) values[key] = TextOf(value);
  return values;
}

// Every path out must reach EndFetch, directly or through FailFetch; otherwise running_ stays true
// and later fetches just get this finished task back.
void RemoteConfig::Fetch(Task<> task) {
  HttpResponse answer = HttpRequest::Get(settings_.configUrl, {settings_.fetchTimeout, kMaxAnswerBytes, &cancel_});
  const auto now = ConfigInfo::Clock::now();
  if (!answer.answered) {
    // A prefix test that relies on the wording of HttpRequest's error text; other request failures
    // are not logged here.
    if (answer.error.rfind("the answer is larger", 0) == 0)
      engine::Log::Warning("RemoteConfig: refused the answer of " + settings_.configUrl + ": " + answer.error);
    return FailFetch(task, answer.error);
  }
  if (answer.status == 429) {
    const auto end = answer.retryAfter ? RetryAfter::Parse(*answer.retryAfter, now) : std::nullopt;
    // A Retry-After that cannot be read is treated like a missing one: 60 s from now.
    const auto until = end.value_or(now + kThrottleWithoutRetryAfter);
    {
      std::lock_guard lock(mutex_);
      info_.ThrottledEndTime = until;
      info_.LastFetchStatus = LastFetchStatus::Failure;
      info_.LastFetchFailureReason = FetchFailureReason::Throttled;
    }
    // The store belongs to the main thread.
    engine::MainThreadDispatcher::Current().Post(
        [end = ConfigInfo::Clock::to_time_t(until),
         asked = std::chrono::duration_cast<std::chrono::seconds>(until - now).count()] {
          engine::KeyValueStore& store = engine::KeyValueStore::Current();
          store.SetInt(kThrottledUntilKey, static_cast<int64_t>(end));
          // The length is stored beside the end because LoadThrottle needs both to bound the pause
          // at the next start.
          store.SetInt(kThrottleSecondsKey, static_cast<int64_t>(asked));
          store.Flush();
        });
    task.SetResult({});
    EndFetch();
    return;
  }
  if (answer.status != 200)
    return FailFetch(task, "the server answered HTTP " + std::to_string(answer.status));
  std::string why;
  auto values = ReadAnswer(answer.body, why);
  if (!values) {
    engine::Log::Warning("RemoteConfig: refused the answer of " + settings_.configUrl + ": " + why);
    return FailFetch(task, why);
  }
  {
    std::lock_guard lock(mutex_);
    // The new answer replaces any earlier one still waiting for activation; the two are not
    // merged.
    fetched_ = std::move(*values);
    hasFetched_ = true;
    info_.FetchTime = now;
    info_.LastFetchStatus = LastFetchStatus::Success;
    info_.ThrottledEndTime = {};
  }
  // The server answers again: a pause it once asked for is over.
  engine::MainThreadDispatcher::Current().Post([] {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    // Without a stored pause there is nothing to delete, which spares a flush after each ordinary
    // fetch.
    if (!store.HasKey(kThrottledUntilKey)) return;
    store.DeleteKey(kThrottledUntilKey);
    store.DeleteKey(kThrottleSecondsKey);
    store.Flush();
  });
  task.SetResult({});
  EndFetch();
}

bool RemoteConfig::WaitForFetch(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate is checked before waiting, so this returns true at once when no fetch was ever
  // started.
  return ended_.wait_for(lock, timeout, [this] { return !running_; });
}

Task<bool> RemoteConfig::ActivateAsync() {
  std::lock_guard lock(mutex_);
  // Compared before the assignment below, which would make both maps equal. Activating again
  // without a new fetch gives false.
  bool changed = hasFetched_ && fetched_ != active_;
  // The whole map is replaced, so a key absent from the new answer falls back to its default.
  if (hasFetched_) active_ = fetched_;
  hasFetched_ = false;
  return Task<bool>::FromResult(changed);
}

std::vector<std::string> RemoteConfig::Keys() const {
  std::lock_guard lock(mutex_);
  // The set merges keys found in both maps and gives the byte order.
  std::set<std::string> keys;
  for (const auto& entry : defaults_) keys.insert(entry.first);
  for (const auto& entry : active_) keys.insert(entry.first);
  return {keys.begin(), keys.end()};
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::RemoteValue};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::DefaultValue};
  return {};
}

ConfigInfo RemoteConfig::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

}  // namespace sdk
