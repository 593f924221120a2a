/*
 * Holds the two stores and the services built over them for one test. Open makes the stores
 * current before it builds the services, and Close takes everything down in reverse. Restart runs
 * both around a callback and keeps settings_, so the reopened services get the settings last given
 * to StartServices.
 */
#include "support/ServicesFixture.h"

#include <chrono>
#include <thread>

#include "engine/platform/Network.h"
#include "engine/core/Time.h"
#include "engine/sched/Routine.h"

namespace gapfill::test {

ServicesFixture::ServicesFixture() {
  // The device counts as online for the test's run.
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Open();
}

ServicesFixture::~ServicesFixture() { Close(); }

void ServicesFixture::Open() {
  store_ = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::FileIn(dataDir()));
  events_ = std::make_unique<engine::EventStore>(engine::EventStore::FileIn(dataDir()));
  engine::KeyValueStore::SetCurrent(store_.get());
  engine::EventStore::SetCurrent(events_.get());
  services_ = std::make_unique<sdk::Services>(settings_);
}

void ServicesFixture::Close() {
  services_.reset();
  events_.reset();  // each store stops being current as it closes
  store_.reset();
}

void ServicesFixture::StartServices(const sdk::ServicesSettings& settings) {
  settings_ = settings;
  // Without this reset the new services would be constructed while the old ones still exist, since
  // the assignment destroys the old object last.
  services_.reset();
  services_ = std::make_unique<sdk::Services>(settings_);
}

void ServicesFixture::Restart(const std::function<void()>& whileClosed) {
  Close();
  if (whileClosed) whileClosed();
  Open();
}

std::vector<std::string> ServicesFixture::Names(std::string_view service, std::string_view kind) const {
  std::vector<std::string> names;
  for (const auto& r : events_->ReadAll(service))
    if (r.kind == kind) names.push_back(r.name);
  return names;
}

int ServicesFixture::Logged(const std::string& prefix) const {
  int n = 0;
  // rfind from position 0 can match only at the start of the line, and the comparison adds 1 or 0.
  for (const auto& line : logs.Texts()) n += line.rfind(prefix, 0) == 0;
  return n;
}

bool ServicesFixture::WaitUntil(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The predicate is tested before the clock, so one that already holds returns true without
  // stepping a frame.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace gapfill::test
