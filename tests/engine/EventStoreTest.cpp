/*
 * Checks the store that appends events to a file, one record to a line, and hands them back to an
 * uploader. Record numbers an event and adds it; ReadAll, ReadPending and ReadBatch return events
 * by service; MarkUploaded moves a service's cursor, kept in a file of its own so that it outlives
 * the run. One store at a time records to a file, so tests that go on recording after a restart
 * let the first store go out of scope before opening the next. Kills, full disks, links and
 * concurrent threads then show whether numbering, order and content hold.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <thread>

#include "engine/core/LogCapture.h"
#include "engine/storage/EngineAnalytics.h"
#include "engine/storage/EventStore.h"
#include "support/KilledChild.h"
#include "support/TempDir.h"
#include "support/TempMount.h"

using engine::EngineAnalytics;
using engine::EventParam;
using engine::EventRecord;
using engine::EventStore;
using engine::LogCapture;
using gapfill::test::TempDir;

namespace {

// Numbered("a", i) trips a false -Wrestrict of GCC 12 at -O2.
std::string Numbered(const char* prefix, int64_t i) { return std::string(prefix).append(std::to_string(i)); }

std::vector<std::string> Names(const std::vector<EventRecord>& events) {
  std::vector<std::string> out;
  for (auto& e : events) out.push_back(e.name);
  return out;
}

// Reads through the static reader, as another process would, without opening a store. The callback
// returns true to go on to the next record; skipped, if given, receives the number of unreadable
// lines.
std::vector<EventRecord> ReadFile(const std::filesystem::path& file, size_t* skipped = nullptr) {
  std::vector<EventRecord> out;
  std::string error;
  EXPECT_TRUE(EventStore::ReadFile(
      file,
      [&](EventRecord&& r) {
        out.push_back(std::move(r));
        return true;
      },
      &error, skipped))
      << error;
  return out;
}

// Writes raw bytes behind the store's back, so it is called between two stores. The temporary
// stream is flushed and closed at the end of the statement.
void Append(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

}  // namespace

TEST(EventStore, EventsComeBackInRecordingOrderWithTheirTypedParams) {
  TempDir dir;
  auto file = EventStore::FileIn(dir.path());
  {
    EventStore store(file);
    // Record returns the event's sequence, which starts at 1 and is shared by all services: the
    // attribution event next gets 2.
    EXPECT_EQ(store.Record("analytics", "event", "level_start", {{"level", int64_t{3}}, {"mode", "timed"}}),
              1u);
    EXPECT_EQ(store.Record("attribution", "event", "af_level_achieved", {{"af_level", "3"}}), 2u);
    // INT64_MAX would not come back equal if integers went through a double, which holds them
    // exactly up to 2^53.
    store.Record("analytics", "ad_revenue", "ad_impression",
                 {{"value", 0.0125}, {"currency", "USD"}, {"big", INT64_MAX}, {"small", INT64_MIN}});
    store.Record("analytics", "user_id", "", {});
  }
  EventStore store(file);  // a new run continues the numbering
  EXPECT_EQ(store.Record("engine", "event", "second_run"), 5u);

  auto all = store.ReadAll();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(Names(all), (std::vector<std::string>{"level_start", "af_level_achieved", "ad_impression", "",
                                                  "second_run"}));
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].sequence, i + 1);
  EXPECT_EQ(all[0].service, "analytics");
  EXPECT_EQ(all[0].params, (std::vector<EventParam>{{"level", int64_t{3}}, {"mode", "timed"}}));
  EXPECT_EQ(all[2].kind, "ad_revenue");
  EXPECT_EQ(all[2].params,
            (std::vector<EventParam>{
                {"value", 0.0125}, {"currency", "USD"}, {"big", INT64_MAX}, {"small", INT64_MIN}}));
  EXPECT_GT(all[0].timestampMs, 1600000000000);

  EXPECT_EQ(Names(store.ReadAll("attribution")), (std::vector<std::string>{"af_level_achieved"}));
  EXPECT_TRUE(store.ReadAll("social").empty());
  // The file reads the same from outside the recording process.
  EXPECT_EQ(Names(ReadFile(file)), Names(all));
}

TEST(EventStore, TextsAreKeptLiterallyAndFloatsExactly) {
  TempDir dir;
  auto file = EventStore::FileIn(dir.path());
  // The line break matters most: records are separated by line ends, so one written unescaped
  // would split the record in two. The quote, backslash and braces would upset its JSON in the
  // same way.
  const std::string tricky = "quote\" back\\slash\nnew line\ttab \xE2\x98\x83 {\"json\":1}";
  {
    EventStore store(file);
    // 1.0 / 3 comes back equal only if enough digits are written (six would give 0.333333), and
    // 2.0 must not return as the integer 2.
    store.Record("analytics", "event", tricky, {{tricky, tricky}, {"third", 1.0 / 3}, {"whole", 2.0}});
  }
  auto events = ReadFile(file);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, tricky);
  EXPECT_EQ(events[0].params,
            (std::vector<EventParam>{{tricky, tricky}, {"third", 1.0 / 3}, {"whole", 2.0}}));
  EXPECT_EQ(engine::EventValueTypeName(events[0].params[2].value), std::string("float"));
}

TEST(EventStore, EventsRecordedBeforeAKillAreAllThere) {
  TempDir dir;
  auto file = EventStore::FileIn(dir.path());
  // The store is left on the heap so that no destructor runs: what the parent finds must have
  // reached the file in Record itself.
  bool killed = gapfill::test::RunInKilledChild([&] {
    auto* store = new EventStore(file);  // never closed nor synced
    for (int64_t i = 1; i <= 300; ++i) store->Record("analytics", "event", "tick", {{"i", i}});
  });
  ASSERT_TRUE(killed);
  LogCapture log;
  EventStore store(file);
  auto events = store.ReadAll();
  ASSERT_EQ(events.size(), 300u);
  EXPECT_EQ(std::get<int64_t>(events.back().params[0].value), 300);
  // No repair was needed: a torn last record would have been reported in the log.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(store.Record("analytics", "event", "after"), 301u);
}

TEST(EventStore, ATornLastRecordIsDroppedAndRecordingGoesOn) {
  TempDir dir;
  auto file = EventStore::FileIn(dir.path());
  { EventStore(file).Record("analytics", "event", "whole"); }
  // No line end follows, which leaves the record incomplete; its sequence 2 is given out again
  // below once it is cut off.
  Append(file, "{\"seq\":2,\"ts\":17000,\"service\":\"analytics\",\"ki");  // power cut mid-record
  LogCapture log;
  {
    EventStore store(file);
    EXPECT_TRUE(log.Contains("EventStore: dropped an incomplete last record of " + file.string()));
    EXPECT_EQ(store.Record("analytics", "event", "next"), 2u);
  }
  size_t skipped = 99;
  EXPECT_EQ(Names(ReadFile(file, &skipped)), (std::vector<std::string>{"whole", "next"}));
  EXPECT_EQ(skipped, 0u);
}

TEST(EventStore, UnreadableLinesAreSkippedAndCounted) {
  TempDir dir;
  auto file = EventStore::FileIn(dir.path());
  { EventStore(file).Record("analytics", "event", "first"); }
  // Both lines end properly, so they are not taken for a torn record: they stay in the file, are
  // counted as skipped and use up no sequence.
  Append(file, std::string(40, '\0') + "\n{\"not\":\"an event\"}\n");
  {
    EventStore store(file);
    EXPECT_EQ(store.Record("analytics", "event", "second"), 2u);  // numbering goes past the junk
  }
  size_t skipped = 0;
  EXPECT_EQ(Names(ReadFile(file, &skipped)), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(skipped, 2u);
}

TEST(EventStore, ThreadsRecordConcurrentlyWithoutLosingOrMixingEvents) {
  TempDir dir;
  auto file = EventStore::FileIn(dir.path());
  constexpr int kThreads = 8, kEach = 500;
  {
    EventStore store(file);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        // i counts within its thread, so the reader can check each thread's own order although the
        // eight are interleaved.
        for (int64_t i = 0; i < kEach; ++i)
          store.Record("analytics", "event", Numbered("t", t), {{"i", i}, {"pad", std::string(300, 'p')}});
      });
    for (auto& th : threads) th.join();
  }
  auto events = ReadFile(file);
  ASSERT_EQ(events.size(), size_t(kThreads * kEach));
  // next[t] is the value of i expected from thread t. Sequences must follow the file's order
  // without a gap through all 8 * 500 = 4,000 events.
  std::vector<int64_t> next(kThreads, 0);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].sequence, i + 1);
    int t = std::stoi(events[i].name.substr(1));
    EXPECT_EQ(std::get<int64_t>(events[i].params[0].value), next[t]++);
  }
}

TEST(EventStore, UploaderReadsBatchesAfterItsCursorAndTheMarksSurviveARestart) {
  TempDir dir;
  auto file = EventStore::FileIn(dir.path());
  {
    EventStore store(file);
    // The services alternate, so a1 to a10 have the odd sequences 1 to 19. The first batch of four
    // ends with a4 at 7, and that is where the cursor goes: it is a sequence, not a count of
    // events.
    for (int64_t i = 1; i <= 10; ++i) {
      store.Record("analytics", "event", Numbered("a", i));
      store.Record("attribution", "event", Numbered("b", i));
    }
    auto batch = store.ReadPending("analytics", 4);
    EXPECT_EQ(Names(batch), (std::vector<std::string>{"a1", "a2", "a3", "a4"}));
    EXPECT_TRUE(store.MarkUploaded("analytics", batch.back().sequence));
    EXPECT_EQ(Names(store.ReadPending("analytics", 3)), (std::vector<std::string>{"a5", "a6", "a7"}));
    // ReadBatch starts after the sequence it is given, here 0, whatever the cursor says, so a sent
    // event can be read again.
    EXPECT_EQ(Names(store.ReadBatch("analytics", 0, 2)), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(store.ReadPending("attribution", 100).size(), 10u);  // each service has its own cursor
    EXPECT_TRUE(store.MarkUploaded("analytics", 1));               // a cursor never moves back
    EXPECT_EQ(store.UploadedThrough("analytics"), batch.back().sequence);
  }
  // The child takes a5 to a7, moves the cursor to 13 and is killed, so the mark has to reach the
  // file without a clean close.
  bool killed = gapfill::test::RunInKilledChild([&] {
    auto* store = new EventStore(file);
    auto batch = store->ReadPending("analytics", 3);
    store->MarkUploaded("analytics", batch.back().sequence);
  });
  ASSERT_TRUE(killed);
  EventStore store(file);
  EXPECT_EQ(Names(store.ReadPending("analytics", 100)), (std::vector<std::string>{"a8", "a9", "a10"}));
  // Were the cursor left at 1000, the events numbered 21 to 1000 would later be taken for sent.
  EXPECT_TRUE(store.MarkUploaded("analytics", 1000));  // beyond what was recorded: up to the last event
  EXPECT_EQ(store.UploadedThrough("analytics"), store.LastSequence());
  EXPECT_TRUE(store.ReadPending("analytics", 100).empty());
  EXPECT_EQ(store.ReadAll().size(), 20u);  // uploaded events stay readable
}

// An events file deleted without its upload marks (to save room): the
// numbering goes on past what was sent, so new events are neither taken for
// sent ones nor given sequences a collector already holds.
TEST(EventStore, AfterTheFileIsDeletedTheNumberingGoesOnPastWhatWasSent) {
  TempDir dir;
  auto file = EventStore::FileIn(dir.path());
  {
    EventStore store(file);
    for (int64_t i = 1; i <= 5; ++i) store.Record("analytics", "event", Numbered("a", i));
    ASSERT_TRUE(store.MarkUploaded("analytics", 5));
  }
  // The cursor file stays behind. Its mark of 5 is what is left to number from; starting again at
  // 1 would put the new event behind the cursor.
  std::filesystem::remove(file);
  EventStore store(file);
  EXPECT_EQ(store.Record("analytics", "event", "later"), 6u);
  EXPECT_EQ(Names(store.ReadPending("analytics", 100)), (std::vector<std::string>{"later"}));
}

TEST(EventStore, ManyMarksKeepTheCursorFileSmall) {
  TempDir dir;
  auto file = EventStore::FileIn(dir.path());
  {
    EventStore store(file);
    for (int i = 1; i <= 1500; ++i) {
      store.Record("analytics", "event", "e");
      store.MarkUploaded("analytics", static_cast<uint64_t>(i));
    }
    store.Record("attribution", "event", "b");
    store.MarkUploaded("attribution", 1501);
  }
  EXPECT_LT(std::filesystem::file_size(EventStore::CursorFileFor(file)), 40000u);
  EventStore store(file);
  EXPECT_EQ(store.UploadedThrough("analytics"), 1500u);
  EXPECT_EQ(store.UploadedThrough("attribution"), 1501u);
}

TEST(EventStore, ASecondRecorderOnTheSameFileKeepsItsEventsInMemory) {
  TempDir dir;
  auto file = EventStore::FileIn(dir.path());
  EventStore first(file);
  LogCapture log;
  // Opened while first still holds the file; the order of the two stores decides which one records
  // to disk.
  EventStore second(file);
  EXPECT_FALSE(second.IsPersistent());
  EXPECT_EQ(log.Count("EventStore: " + file.string() +
                      " is being recorded by another process; events are kept in memory only for this run"),
            1);
  second.Record("analytics", "event", "kept");
  first.Record("analytics", "event", "on disk");
  EXPECT_EQ(Names(second.ReadAll()), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(Names(ReadFile(file)), (std::vector<std::string>{"on disk"}));
}

// Opened without following links: a linked events file (or pruning file)
// is neither cut nor appended to; its events are kept in memory instead.
TEST(EventStore, ALinkedFileIsNotWrittenThrough) {
  TempDir dir;
  TempDir::Write(dir / "precious.txt", "line one\nline two");
  const auto file = EventStore::FileIn(dir.path());
  std::filesystem::create_symlink(dir / "precious.txt", file);
  {
    EventStore store(file);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.Record("analytics", "event", "e"), 1u);
  }
  EXPECT_EQ(TempDir::Read(dir / "precious.txt"), "line one\nline two");

  std::filesystem::remove(file);
  EventStore store(file);
  for (int i = 0; i < 50; ++i) store.Record("analytics", "event", "e");
  ASSERT_TRUE(store.MarkUploaded("analytics", 50));
  // Pruning writes the events to keep into this second file before it replaces the first, so a
  // link here has to stop it before the events file is touched.
  std::filesystem::create_symlink(dir / "precious.txt", EventStore::PruningFileFor(file));
  EXPECT_FALSE(store.PruneUploaded("analytics", 0));
  EXPECT_EQ(store.ReadAll().size(), 50u) << "the file is kept whole";
  EXPECT_EQ(TempDir::Read(dir / "precious.txt"), "line one\nline two");
}

// The file stays bounded: what is sent and marked goes, of what waits to be
// sent the newest stay (the oldest are dropped, counted and said), and of
// what no service sends only the newest stay; at the end of a run too.
TEST(EventStore, TheRetentionBoundsTheFileOldestFirst) {
  engine::LogCapture logs;
  TempDir dir;
  const auto file = EventStore::FileIn(dir.path());
  EventStore::Retention retention;
  retention.uploaded = {"analytics"};
  retention.maxPending = 50;
  retention.keepOthers = 10;
  retention.minBytes = 0;
  {
    EventStore store(file);
    store.SetRetention(retention);
    const auto named = [](char kind, int i) {
      std::string name(1, kind);
      name += std::to_string(i);
      return name;
    };
    // Records a0 to a99 and 34 haptics events (h0, h3, up to h99); with "last" that makes 135
    // sequences.
    for (int i = 0; i < 100; ++i) {
      store.Record("analytics", "event", named('a', i));
      if (i % 3 == 0) store.Record("haptics", "event", named('h', i));
    }
    store.Record("analytics", "event", "last");
    // The first twenty analytics events were sent.
    ASSERT_TRUE(store.MarkUploaded("analytics", store.ReadAll("analytics")[19].sequence));
    // Of 101 analytics events a0 to a19 are sent, leaving 81. The newest 50 are a51 to a99 and
    // "last", so a20 to a50 go, 31 in all. Haptics is not listed as uploaded and keeps its newest
    // ten, h72 to h99 in steps of three.
    ASSERT_TRUE(store.Compact());
    const auto analytics = store.ReadAll("analytics");
    ASSERT_EQ(analytics.size(), 50u);
    EXPECT_EQ(analytics.front().name, "a51") << "81 waited, the oldest 31 went";
    EXPECT_EQ(analytics.back().name, "last");
    const auto haptics = store.ReadAll("haptics");
    ASSERT_EQ(haptics.size(), 10u);
    EXPECT_EQ(haptics.front().name, "h72");
    EXPECT_EQ(store.Upload("analytics").dropped, 31u);
    EXPECT_TRUE(logs.Contains("EventStore: 31 analytics events waiting to be sent were dropped, the oldest first: "
                              "the events file keeps at most 50 of them (31 dropped in all)"));
    EXPECT_EQ(store.LastSequence(), 135u);
    // These 200 take the sequence to 335 and are cut down to ten as the store closes, with no call
    // to Compact.
    for (int i = 0; i < 200; ++i) store.Record("haptics", "event", "more");
  }
  // The end of the run compacted as well, and the sequence goes on.
  EventStore reopened(file);
  EXPECT_EQ(reopened.ReadAll("haptics").size(), 10u);
  EXPECT_EQ(reopened.ReadAll("analytics").size(), 50u);
  EXPECT_EQ(reopened.Upload("analytics").dropped, 31u);
  EXPECT_EQ(reopened.Record("analytics", "event", "next"), 336u);
}

// A file at its bound (a player without an upload address) is written anew
// once a few runs have doubled it, as within one run, not at every run's end:
// each rewrite costs the whole file.
TEST(EventStore, AtItsBoundTheFileIsRewrittenOnceItDoublesNotAtEveryRunsEnd) {
  TempDir dir;
  const auto file = EventStore::FileIn(dir.path());
  EventStore::Retention retention;
  retention.uploaded = {"analytics"};
  retention.maxPending = 50;
  retention.minBytes = 0;
  // A rewrite puts a new file in the old one's place, so a changed inode number shows it; an
  // append leaves the number as it was.
  const auto identity = [&] {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_ino;
  };
  // One run is a store opened, filled and destroyed; the rewriting at the end of a run happens in
  // the destructor.
  const auto run = [&](int events) {
    EventStore store(file);
    store.SetRetention(retention);
    for (int i = 0; i < events; ++i) store.Record("analytics", "event", Numbered("a", i));
  };
  // Four times the bound of 50, so the file is cut down and its size at the bound can be measured.
  run(200);
  const auto atBound = std::filesystem::file_size(file);
  int runs = 0;
  // Goes on until a run changes the inode; that run is counted too. The two asserts end the test
  // if the rewrite does not come or comes too late.
  for (ino_t last = identity(); identity() == last; ++runs) {
    ASSERT_LT(runs, 100) << "never written anew";
    ASSERT_LT(std::filesystem::file_size(file), 2 * atBound + 1000) << "past twice its bound";
    run(5);
  }
  // Ten runs of five add as many events as the 50 at the bound; nine leaves a run's slack for
  // records of differing length.
  EXPECT_GE(runs, 9) << "written anew before the runs had doubled it (50 events at the bound, 5 a run)";
  EXPECT_EQ(EventStore(file).ReadAll("analytics").size(), 50u);
}

TEST(EventStore, AMemoryStoreServesTheSameCalls) {
  EventStore store;
  store.Record("analytics", "event", "a");
  store.Record("engine", "event", "b");
  store.Record("analytics", "event", "c");
  EXPECT_EQ(Names(store.ReadAll("analytics")), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(store.MarkUploaded("analytics", 1));
  EXPECT_EQ(Names(store.ReadPending("analytics", 10)), (std::vector<std::string>{"c"}));
}

TEST(EventStore, AFolderThatCannotHoldTheFileGivesAnErrorAndAMemoryStore) {
  TempDir dir;
  LogCapture log;
  // The store does not create the folder; it reports the failure once and still numbers events in
  // memory.
  EventStore store(dir / "missing" / "events.jsonl");
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.Record("analytics", "event", "x"), 1u);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
}

// A full disk: the events recorded meanwhile wait in memory (the last
// EventStore::kMaxUnwritten of them) and go into the file, in order and once,
// with the first append that can write them. One line says the outage began,
// one that it ended.
namespace {

int LinesStartingWith(const LogCapture& log, const std::string& prefix) {
  int n = 0;
  for (const auto& text : log.Texts()) n += text.rfind(prefix, 0) == 0;
  return n;
}

// Every sequence once, rising.
void ExpectEachOnceInOrder(const std::vector<EventRecord>& events) {
  for (size_t i = 1; i < events.size(); ++i)
    ASSERT_LT(events[i - 1].sequence, events[i].sequence) << "at " << i;
}

// The padding gives each event more than 200 bytes, so that few of them fit into what a full disk
// has left.
std::vector<EventParam> Padded(int64_t i) { return {{"i", i}, {"pad", std::string(200, 'p')}}; }

}  // namespace

TEST(EventStore, EventsRecordedOnAFullDiskAreAppendedInOrderWhenSpaceReturns) {
  gapfill::test::TempMount disk(256 << 10);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  const auto file = EventStore::FileIn(disk.path());
  LogCapture log;
  EventStore store(file);
  for (int64_t i = 1; i <= 5; ++i) store.Record("analytics", "event", "before", Padded(i));
  // Fill returns the file that takes up the space; removing it later is what ends the outage.
  const auto filler = disk.Fill();
  uint64_t last = store.LastSequence();
  for (int64_t i = 1; i <= 300; ++i) {
    const uint64_t seq = store.Record("analytics", "event", "full", Padded(i));
    ASSERT_EQ(seq, last + 1) << "kept, with the next number";
    last = seq;
  }
  EXPECT_EQ(LinesStartingWith(log, "EventStore: cannot append to " + file.string()), 1)
      << "one line an outage";
  // More than the first five may be there, since the file's last block can have room for a few
  // records after the disk is full.
  EXPECT_LT(ReadFile(file).size(), 100u) << "the disk is full: most events wait";

  std::filesystem::remove(filler);
  // This append takes the waiting events with it: 5 before, 300 recorded during the outage and
  // this one make the 306 below.
  store.Record("analytics", "event", "after");
  const auto events = ReadFile(file);
  ASSERT_EQ(events.size(), 306u);
  ExpectEachOnceInOrder(events);
  EXPECT_EQ(events.front().name, "before");
  // The five "before" events hold indexes 0 to 4, so the i-th event of the outage is at 4 + i.
  for (int64_t i = 1; i <= 300; ++i) {
    EXPECT_EQ(events[static_cast<size_t>(4 + i)].name, "full");
    EXPECT_EQ(std::get<int64_t>(events[static_cast<size_t>(4 + i)].params[0].value), i);
  }
  EXPECT_EQ(events.back().name, "after");
  EXPECT_EQ(Names(store.ReadAll()), Names(events));
  EXPECT_EQ(LinesStartingWith(log, "EventStore: " + file.string() + " can be written again"), 1);
  EXPECT_EQ(LinesStartingWith(log, "EventStore: cannot append to "), 1);
}

TEST(EventStore, PastTheBoundTheOldestWaitingEventsAreDroppedAndCounted) {
  gapfill::test::TempMount disk(4 << 20);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  const auto file = EventStore::FileIn(disk.path());
  LogCapture log;
  EventStore store(file);
  const auto filler = disk.Fill();
  const int64_t total = static_cast<int64_t>(EventStore::kMaxUnwritten) + 250;
  for (int64_t i = 1; i <= total; ++i) store.Record("analytics", "event", "full", {{"i", i}});
  std::filesystem::remove(filler);
  store.Sync();  // a flush writes what waits, too
  const auto events = ReadFile(file);
  ExpectEachOnceInOrder(events);
  ASSERT_GE(events.size(), EventStore::kMaxUnwritten);
  // The newest all there; what a line of the log counts as dropped is the rest.
  EXPECT_EQ(std::get<int64_t>(events.back().params[0].value), total);
  // The first of the last kMaxUnwritten events: with 250 recorded beyond that number, its i must
  // be 251.
  EXPECT_EQ(std::get<int64_t>(events[events.size() - EventStore::kMaxUnwritten].params[0].value),
            total - static_cast<int64_t>(EventStore::kMaxUnwritten) + 1);
  // Counted from what is missing rather than taken as 250, because some early events may still
  // have found room in the file.
  const int64_t dropped = total - static_cast<int64_t>(events.size());
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(
      LinesStartingWith(log, "EventStore: " + file.string() + " can be written again; appended " +
                                 std::to_string(EventStore::kMaxUnwritten) + " events kept in memory; " +
                                 std::to_string(dropped) + " older ones were dropped"),
      1);
}

// A killed process loses only what never reached the file: the events kept
// through an outage once they are appended, and never a torn record.
TEST(EventStore, AKillDuringAnOutageLosesOnlyWhatWasNeverWritten) {
  gapfill::test::TempMount disk(256 << 10);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  const auto file = EventStore::FileIn(disk.path());
  // The filler is removed inside the child, so the next child finds the disk free. Without
  // spaceReturns nothing is recorded after that, and the waiting events die with the process.
  auto recordKilled = [&](const char* name, bool spaceReturns) {
    return gapfill::test::RunInKilledChild([&] {
      auto* store = new EventStore(file);  // never closed nor synced
      store->Record("analytics", "event", "written");
      const auto filler = disk.Fill();
      for (int64_t i = 1; i <= 100; ++i) store->Record("analytics", "event", name, Padded(i));
      std::filesystem::remove(filler);
      if (spaceReturns) store->Record("analytics", "event", "appended");
    });
  };
  ASSERT_TRUE(recordKilled("never written", false));
  size_t skipped = 99;
  auto events = ReadFile(file, &skipped);
  EXPECT_EQ(skipped, 0u) << "no torn record";
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().name, "written");
  EXPECT_LT(events.size(), 50u);

  const size_t before = events.size();
  ASSERT_TRUE(recordKilled("kept", true));
  events = ReadFile(file, &skipped);
  EXPECT_EQ(skipped, 0u);
  ASSERT_EQ(events.size(), before + 102);
  ExpectEachOnceInOrder(events);
  EXPECT_EQ(events[before].name, "written");
  for (size_t i = 1; i <= 100; ++i) EXPECT_EQ(events[before + i].name, "kept");
  EXPECT_EQ(events.back().name, "appended");
}

TEST(EngineAnalytics, CustomEventsAreRecordedAsEngineEvents) {
  TempDir dir;
  EventStore store(EventStore::FileIn(dir.path()));
  // CustomEvent takes no store and records into the current one, so it is set first, and cleared
  // again before this local store is destroyed.
  EventStore::SetCurrent(&store);
  EngineAnalytics::CustomEvent("level_start", {{"level", int64_t{7}}, {"theme", "Dog"}, {"time", 12.5}});
  EngineAnalytics::CustomEvent("app_open");
  LogCapture log;
  // Refused with a log line: the two events read back below are the named ones.
  EngineAnalytics::CustomEvent("");
  EXPECT_TRUE(log.Contains("EngineAnalytics: a custom event needs a name"));
  EventStore::SetCurrent(nullptr);

  auto events = store.ReadAll();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].service, "engine");
  EXPECT_EQ(events[0].kind, "event");
  EXPECT_EQ(events[0].name, "level_start");
  EXPECT_EQ(events[0].params,
            (std::vector<EventParam>{{"level", int64_t{7}}, {"theme", "Dog"}, {"time", 12.5}}));
  EXPECT_TRUE(events[1].params.empty());
}
