/*
 * Gives out the installation's identifier and token, creating each when first needed. The
 * identifier is read back from the key-value store, and GetIdAsync returns it, a cancellation or
 * errors as the settings choose. The token is held in token_ under mutex_ and does not depend on
 * that outcome.
 */
#include "sdk/Installations.h"

#include "engine/storage/KeyValueStore.h"
#include "sdk/RandomText.h"
#include "sdk/Services.h"

namespace sdk {

Installations& Installations::DefaultInstance() { return Services::Current().installations(); }

std::string Installations::Id() {
  engine::KeyValueStore& store = engine::KeyValueStore::Current();
  if (!store.HasKey(kIdKey)) {
    // Two installs played with one seed are still two installations.
    store.SetString(kIdKey, RandomText::UniqueAlphanumeric(22));
    store.Flush();
  }
  return store.GetString(kIdKey);
}

Task<std::string> Installations::GetIdAsync() {
  Task<std::string> task;
  switch (settings_.installationIdOutcome) {
    case RequestOutcome::Complete:
      task.SetResult(Id());
      break;
    case RequestOutcome::Cancel:
      task.SetCanceled();
      break;
    case RequestOutcome::Fail:
      task.SetErrors({TaskError{403, "installations: the identifier request was refused"},
                      TaskError{std::nullopt, "installations: no identifier could be issued"}});
      break;
  }
  return task;
}

Task<std::string> Installations::GetTokenAsync(bool forceRefresh) {
  std::lock_guard lock(mutex_);
  // Made under the lock, so threads that ask together without a refresh share one token.
  if (forceRefresh || token_.empty()) token_ = RandomText::SecretHex(64);
  return Task<std::string>::FromResult(token_);
}

}  // namespace sdk
