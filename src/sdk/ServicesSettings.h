// How the outside services behave in this run: the addresses they talk to and
// the answers that make their failure paths happen. The host fills them from
// the command line and starts the run's services with them; the defaults need
// no address at all.
#pragma once
#include <chrono>
#include <cstddef>
#include <string>

#include "sdk/DependencyStatus.h"

namespace sdk {

// How the installation identifier request ends (tests make every path happen).
enum class RequestOutcome { Complete, Cancel, Fail };

struct ServicesSettings {
  std::string configUrl;           // --config-url: remote configuration (GET, a JSON object)
  std::string analyticsUrl;        // --analytics-url: analytics upload (POST of JSON batches)
  // --analytics-format: "json" (the collector's batches), "jsoneachrow"
  // (ClickHouse's rows); empty: rows when the address asks for them.
  std::string analyticsFormat;
  std::string conversionDataPath;  // --conversion-data: install conversion data for attribution

  DependencyStatus dependencyStatus = DependencyStatus::Available;
  RequestOutcome installationIdOutcome = RequestOutcome::Complete;
  bool socialInitSucceeds = true;

  // A remote-configuration request gives up after this long in all.
  std::chrono::milliseconds fetchTimeout{5000};
  // Uploads: events per batch; the pause after the first new event before a
  // post, so one post carries what was recorded meanwhile; how often the
  // uploader looks again while the network is off; one deadline for a post
  // (generous: it runs beside the game, and a post given up too soon is sent
  // again); the retry back-off after a failed batch (doubling from min up
  // to max); and how long the quit may wait for the last posts.
  size_t uploadBatchSize = 100;
  std::chrono::milliseconds uploadDelay{2000};
  std::chrono::milliseconds uploadInterval{2000};
  std::chrono::milliseconds uploadTimeout{30000};
  size_t uploadPruneAbove = 256 << 10;  // bytes of events file before uploaded events are pruned
  std::chrono::milliseconds uploadRetryMin{1000};
  std::chrono::milliseconds uploadRetryMax{60000};
  std::chrono::milliseconds uploadQuitDeadline{2000};
  // The bound of the events file: of the analytics events not sent yet, the
  // newest eventsPendingMax stay (about 3 MB); of the events of the other
  // services, which nothing sends, the newest eventsOthersKept.
  size_t eventsPendingMax = 20000;
  size_t eventsOthersKept = 1000;
};

}  // namespace sdk
