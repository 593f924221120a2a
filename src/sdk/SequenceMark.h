// How far this installation's event numbering has been given out, kept in the
// store (prefs.db) beside the installation's id.
//
// The events file and its upload marks carry the numbering, but a player
// saving room can delete both and keep the store: numbered from 1 again under
// the same id, new events would take the numbers of ones a collector already
// holds, and its table, keyed on installation and sequence, would drop them
// as repeats. So:
// - an event is posted only once the mark covers its number, written to the
//   store's file first (a run killed after a post has its mark already);
// - each run's numbering goes on past the mark.
// The mark is what was recorded when it was last raised, so with the files
// kept it never runs ahead of them and the numbering has no gaps.
#pragma once
#include <cstdint>

namespace engine {
class EventStore;
class KeyValueStore;
}  // namespace engine

namespace sdk::SequenceMark {

inline constexpr const char* kKey = "services.sequence_mark";

// The numbering of `events` goes on past the mark (main thread, before the
// run records). Said in the log when it moves: the events files were removed.
void ContinueNumbering(engine::EventStore& events, const engine::KeyValueStore& store);

// Raises the mark over every event recorded so far and writes it to the
// store's file (main thread: the store is the game's). Returns the mark; the
// events up to it may be posted. A store that cannot be written keeps the
// mark in memory: uploads go on (the game's own saves fail alike and the
// player is told).
uint64_t Cover(const engine::EventStore& events, engine::KeyValueStore& store);

}  // namespace sdk::SequenceMark
