// The headless fixture with the store, the event record and the outside
// services of a run, opened in the test's data folder.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/EventStore.h"
#include "engine/storage/KeyValueStore.h"
#include "sdk/Services.h"
#include "support/HeadlessFixture.h"
#include "engine/sched/Routine.h"

namespace gapfill::test {

class ServicesFixture : public HeadlessFixture {
 protected:
  ServicesFixture();
  ~ServicesFixture() override;

  // Replaces the services with ones made from `settings`.
  void StartServices(const sdk::ServicesSettings& settings);
  // What a new run sees: the services, the store and the event record closed
  // and opened again from the data folder (`whileClosed` runs between).
  void Restart(const std::function<void()>& whileClosed = nullptr);

  engine::KeyValueStore& store() { return *store_; }
  engine::EventStore& events() { return *events_; }
  sdk::Services& services() { return *services_; }
  std::vector<engine::EventRecord> Recorded(std::string_view service) const {
    return events_->ReadAll(service);
  }
  // The names of the recorded events of a service and kind, in order.
  std::vector<std::string> Names(std::string_view service, std::string_view kind = "event") const;
  // Log lines that start with `prefix`.
  int Logged(const std::string& prefix) const;
  // Steps frames until the predicate holds (at most `seconds` of wall time,
  // for work on other threads).
  bool WaitUntil(const std::function<bool()>& done, double seconds = 30);

 private:
  void Open();
  void Close();
  sdk::ServicesSettings settings_;
  std::unique_ptr<engine::KeyValueStore> store_;
  std::unique_ptr<engine::EventStore> events_;
  std::unique_ptr<sdk::Services> services_;
};

}  // namespace gapfill::test
