// An analytics collector for upload tests: records every batch it accepts
// (answering 200 with an empty body, which acknowledges it); it can refuse
// for a while, refuse posts over a size (413), take its time before it
// answers, or take batches whose acknowledgement is lost on the way.
#pragma once
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/ServicesSettings.h"

namespace gapfill::test {

struct Collector {
  std::mutex mutex;
  std::vector<uint64_t> sequences;  // of every accepted event, in arrival order
  std::vector<size_t> posts;        // events per accepted post
  std::string installationId;
  int refuseNext = 0;
  size_t maxEvents = SIZE_MAX;  // larger posts are answered 413
  size_t maxBytes = SIZE_MAX;
  int tooLarge = 0;             // posts answered 413
  std::chrono::milliseconds answerAfter{0};
  bool acknowledge = true;  // false: takes the batch, and a proxy's page answers
  // Each accepted event by installation and sequence, as a collector's table
  // keys it: a post of the same key must carry the same event.
  std::map<std::pair<std::string, uint64_t>, std::string> byKey;
  int clashes = 0;  // accepted events whose key another event had
  void Mount(httplib::Server& server) {
    server.Post("/batch", [this](const httplib::Request& req, httplib::Response& res) {
      std::this_thread::sleep_for(answerAfter);
      std::lock_guard lock(mutex);
      if (refuseNext > 0) {
        --refuseNext;
        res.status = 503;
        return;
      }
      auto body = nlohmann::json::parse(req.body);
      if (body["events"].size() > maxEvents || req.body.size() > maxBytes) {
        ++tooLarge;
        res.status = 413;
        return;
      }
      installationId = body["installation_id"];
      for (const auto& e : body["events"]) {
        sequences.push_back(e["sequence"]);
        const auto [at, added] = byKey.try_emplace({installationId, e["sequence"]}, e.dump());
        clashes += !added && at->second != e.dump();
      }
      posts.push_back(body["events"].size());
      res.status = 200;
      if (!acknowledge) res.set_content("<html>Welcome</html>", "text/html");
    });
  }
  size_t Count() {
    std::lock_guard lock(mutex);
    return sequences.size();
  }
};

// Uploads in small batches with short pauses, for tests.
inline sdk::ServicesSettings UploadTo(const std::string& url) {
  using namespace std::chrono_literals;
  sdk::ServicesSettings s;
  s.analyticsUrl = url;
  s.uploadBatchSize = 7;
  s.uploadDelay = 20ms;
  s.uploadInterval = 20ms;
  s.uploadRetryMin = 10ms;
  s.uploadRetryMax = 80ms;
  s.uploadTimeout = 1000ms;
  return s;
}

}  // namespace gapfill::test
