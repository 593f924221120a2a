/*
 * Keeps a stored mark of the highest event number given out: ContinueNumbering applies it to the
 * event store, and Cover raises it before events are posted.
 */
#include "sdk/SequenceMark.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/EventStore.h"
#include "engine/storage/KeyValueStore.h"

namespace sdk::SequenceMark {
namespace {

uint64_t Stored(const engine::KeyValueStore& store) {
  // A negative stored value counts as 0; cast directly, -1 would become the largest 64-bit number.
  return static_cast<uint64_t>(std::max<int64_t>(store.GetInt(kKey, 0), 0));
}

}  // namespace

void ContinueNumbering(engine::EventStore& events, const engine::KeyValueStore& store) {
  const uint64_t mark = Stored(store);
  if (events.ContinueAfter(mark))
    engine::Log::Info("EventStore: the numbering goes on after " + std::to_string(mark) +
                      ", the last number this installation gave out (its events files were removed)");
}

uint64_t Cover(const engine::EventStore& events, engine::KeyValueStore& store) {
  const uint64_t recorded = events.LastSequence();
  // The mark never goes down: with 50 stored and 30 recorded it stays 50, while 80 recorded raises
  // it to 80.
  if (recorded <= Stored(store)) return Stored(store);
  store.SetInt(kKey, static_cast<int64_t>(recorded));
  store.Flush();
  return recorded;
}

}  // namespace sdk::SequenceMark
