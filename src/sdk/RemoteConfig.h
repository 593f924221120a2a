// Remote configuration: defaults, a fetch from the configuration address
// (HTTP GET answering a JSON object of keys to values), and activation, which
// makes the fetched values the active ones. Requests run on a worker thread;
// their tasks continue on the main thread.
//
// Fetch outcomes: no address, no network, no answer (refused, timed out), an
// answer other than 200 or a body that is not a JSON object fault the task and
// leave the status Failure / Error. A 429 answer completes the task (the
// server did answer) with the status Failure / Throttled, and no request is
// made before the end of its Retry-After (seconds or an HTTP date; 60 s when
// missing, and never more than a day); the end of the pause is kept in the
// store, so it holds at the next start too (never for longer than it was
// asked: a clock set back does not stretch it), and a successful fetch ends it. While a fetch runs the status is
// Pending.
//
// The fetch timeout is one deadline for the whole request: an answer that has
// arrived by then counts, one that has not is a failure. An answer larger than
// 1 MB, or nested deeper than 64 levels, is refused (and logged). Going away
// ends a running request at once, so the game quits whatever the server does.
//
// Keys() lists every key with a default or an active value, sorted by key
// (byte order), so the same configuration always lists the same way. Values
// are kept in text form: texts as served, numbers and booleans as their JSON
// text, objects and lists as compact JSON.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "sdk/ConfigInfo.h"
#include "sdk/ConfigValue.h"
#include "sdk/HttpRequest.h"
#include "sdk/ServicesSettings.h"
#include "sdk/Task.h"

namespace sdk {

class RemoteConfig {
 public:
  using DefaultValue = std::variant<std::string, int64_t, double, bool>;
  // Each key's value as a text (other JSON values in their compact form).
  using Values = std::map<std::string, std::string, std::less<>>;

  explicit RemoteConfig(const ServicesSettings& settings) : settings_(settings) {}
  ~RemoteConfig();  // ends a running request
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  static RemoteConfig& DefaultInstance();

  Task<> SetDefaultsAsync(const std::vector<std::pair<std::string, DefaultValue>>& defaults);
  // Asks the server unless the last successful fetch is younger than
  // `cacheExpiration` (zero: always ask).
  Task<> FetchAsync(std::chrono::seconds cacheExpiration);
  // True when the fetched values changed the active ones.
  Task<bool> ActivateAsync();

  std::vector<std::string> Keys() const;
  ConfigValue GetValue(std::string_view key) const;
  ConfigInfo Info() const;
  // Blocks until no fetch is running or `timeout` has passed; true when none
  // runs. For headless runs, which wait for the answer in real time.
  bool WaitForFetch(std::chrono::milliseconds timeout) const;
  // Whether a remote configuration address is set at all.
  bool HasAddress() const { return !settings_.configUrl.empty(); }

  // The end of a pause the server asked for (seconds since 1970), and its
  // length as asked, so a clock set back cannot make it longer.
  static constexpr const char* kThrottledUntilKey = "RemoteConfigThrottledUntil";
  static constexpr const char* kThrottleSecondsKey = "RemoteConfigThrottleSeconds";
  static constexpr size_t kMaxAnswerBytes = 1 << 20;
  // The values of a server's answer; nullopt, with `why`, when it is not a
  // JSON object within the bounds.
  static std::optional<Values> ReadAnswer(std::string_view body, std::string& why);

 private:
  void Fetch(Task<> task);
  void FailFetch(const Task<>& task, const std::string& why);
  void EndFetch();
  void LoadThrottle();

  const ServicesSettings& settings_;
  mutable std::mutex mutex_;
  Values defaults_;
  Values active_;
  Values fetched_;
  bool hasFetched_ = false;  // fetched values wait for activation
  ConfigInfo info_;
  bool throttleLoaded_ = false;
  bool running_ = false;
  mutable std::condition_variable ended_;  // running_ went false
  Task<> runningTask_;
  HttpCancel cancel_;
  std::thread worker_;
};

}  // namespace sdk
