// What the remote configuration knows about its last fetch.
#pragma once
#include <chrono>

namespace sdk {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
  using Clock = std::chrono::system_clock;
  Clock::time_point FetchTime{};  // of the last successful fetch; the epoch when none
  sdk::LastFetchStatus LastFetchStatus = sdk::LastFetchStatus::Failure;  // no fetch yet: reason Invalid
  sdk::FetchFailureReason LastFetchFailureReason = sdk::FetchFailureReason::Invalid;
  Clock::time_point ThrottledEndTime{};  // no fetch is made before it
};

}  // namespace sdk
