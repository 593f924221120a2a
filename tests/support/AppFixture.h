// Headless fixture for the app shell: a prefs store in the test's data folder,
// a fresh player record per test, and a way to start the app again over the
// same store, as a new run would.
#pragma once
#include <memory>

#include "engine/KeyValueStore.h"
#include "support/HeadlessFixture.h"

namespace gapfill::test {

class AppFixture : public HeadlessFixture {
 protected:
  AppFixture();
  ~AppFixture() override;

  engine::KeyValueStore& store() { return *store_; }
  // Closes the store and forgets the record; the next access loads what was saved.
  void Restart();

 private:
  void OpenStore();
  std::unique_ptr<engine::KeyValueStore> store_;
};

}  // namespace gapfill::test
