/*
 * Checks KeyValueStore against real SQLite files in temporary folders, mostly by writing through
 * one store and reading back through a later one on the same path. Inner scopes matter throughout:
 * leaving one destroys the store, which flushes and closes it before the next step touches the
 * file. The later tests put something in the way of saving, such as a kill, damaged bytes, a
 * foreign lock, a read-only mount or a full disk, and check which values remain readable and which
 * reach the file. Where log output matters, a LogCapture is set up before the operation being
 * watched. SaveStates records what the store tells its listener, so that repeated reports can be
 * counted.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "engine/core/RunState.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/core/LogCapture.h"
#include "support/KilledChild.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/TempMount.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;
using engine::ValueKind;
using gapfill::test::TempDir;

namespace {

// Looks at the names directly inside dir, without descending. rfind with position 0 can match only
// at the start of the name, so this is a prefix test. The order of the result is unspecified, and
// a missing dir throws.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                     const std::string& prefix) {
  std::vector<std::filesystem::path> out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

// Level and text must match on the same line: a warning with the same words does not count.
// Callers pass a fragment, so the rest of the message may change freely.
bool HasErrorContaining(const LogCapture& log, const std::string& text) {
  for (auto& l : log.Lines())
    if (l.level == LogLevel::Error && l.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(KeyValueStore, EntriesOfEveryKindSurviveReopen) {
  TempDir dir;
  auto file = KeyValueStore::FileIn(dir.path());
  {
    KeyValueStore store(file);
    ASSERT_TRUE(store.IsPersistent());
    store.SetString("P_PLAYER_DATA", R"({"level":12,"sound":true})");
    store.SetInt("r_level_51", 37);
    // The lowest 64-bit integer: storage that narrowed to 32 bits would not bring it back.
    store.SetInt("big", INT64_MIN);
    store.SetFloat("volume", 0.1f);
    EXPECT_TRUE(store.Flush());
  }
  KeyValueStore store(file);
  EXPECT_EQ(store.GetString("P_PLAYER_DATA"), R"({"level":12,"sound":true})");
  EXPECT_EQ(store.GetInt("r_level_51"), 37);
  EXPECT_EQ(store.GetInt("big"), INT64_MIN);
  // Exact equality is intended: 0.1 has no exact binary form, yet the very same float has to come
  // back from the file.
  EXPECT_EQ(store.GetFloat("volume"), 0.1f);
  auto entries = store.Entries();
  ASSERT_EQ(entries.size(), 4u);
  // Capitals come before small letters here, giving P_PLAYER_DATA, big, r_level_51, volume. An
  // order that ignored case would put big first.
  EXPECT_EQ(entries[0].key, "P_PLAYER_DATA");  // sorted by key
  EXPECT_EQ(entries[0].kind(), ValueKind::Text);
  EXPECT_EQ(entries[3].key, "volume");
  EXPECT_EQ(entries[3].kind(), ValueKind::Float);
  // The text is the short form that reads back as the same float, not the longer digits of its
  // binary value, such as 0.100000001.
  EXPECT_EQ(entries[3].ValueText(), "0.1");
}

TEST(KeyValueStore, MissingKeysAndOtherKindsReadAsTheDefault) {
  // Built without a file, so the rules on kinds are checked with no flush or reopening in between.
  KeyValueStore store;
  store.SetString("name", "12");
  store.SetInt("count", 3);
  EXPECT_FALSE(store.HasKey("nothing"));
  EXPECT_EQ(store.GetString("nothing", "fallback"), "fallback");
  EXPECT_EQ(store.GetInt("nothing", -5), -5);
  EXPECT_EQ(store.GetFloat("nothing", 2.5f), 2.5f);
  EXPECT_EQ(store.GetInt("name", 7), 7);  // a text entry is not an integer, whatever it reads like
  EXPECT_EQ(store.GetString("count", "x"), "x");
  EXPECT_EQ(store.GetFloat("count", 1.5f), 1.5f);
  store.SetFloat("count", 4.5f);  // a write may change the kind
  EXPECT_EQ(store.GetFloat("count"), 4.5f);
  // A key holds one entry of one kind: the float replaced the integer 3, so an integer read gives
  // the default 0, neither the old 3 nor a rounded 4.5.
  EXPECT_EQ(store.GetInt("count", 0), 0);
}

TEST(KeyValueStore, DestructorFlushesAndDeletesReachTheFile) {
  TempDir dir;
  auto file = KeyValueStore::FileIn(dir.path());
  {
    // There is no Flush in this scope, so the values can reach the file only through the
    // destructor.
    KeyValueStore store(file);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
  }
  {
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("b"), 2);  // written by the destructor
    store.DeleteKey("b");
    store.Flush();
  }
  {
    KeyValueStore store(file);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("a"));
    store.DeleteAll();
    store.SetInt("after", 9);  // a write after DeleteAll in the same flush survives it
    store.Flush();
  }
  KeyValueStore store(file);
  // Exactly one entry shows both halves: a and c were removed from the file, and the wipe was
  // applied before the new key was written. In the opposite order the store would be empty.
  ASSERT_EQ(store.Entries().size(), 1u);
  EXPECT_EQ(store.GetInt("after"), 9);
}

TEST(KeyValueStore, KeysAndValuesAreStoredLiterally) {
  // Quotes and semicolons would break SQL text pasted together from keys, and %, _, * and ? are
  // wildcards in SQL pattern matches. The key with a NUL is given its length, 3 + 1 + 6 = 10,
  // because a plain C string would end after "nul".
  const std::string tricky[] = {
      "it's", "say \"hi\"",           "x'); DROP TABLE prefs; --",    "semi;colon;",          "%_wild*?",
      "",     "snowman \xE2\x98\x83", std::string("nul\0inside", 10), std::string(5000, 'k'),
  };
  TempDir dir;
  auto file = KeyValueStore::FileIn(dir.path());
  {
    KeyValueStore store(file);
    for (auto& key : tricky) store.SetString(key, "value of " + key);
    ASSERT_TRUE(store.Flush());
  }
  KeyValueStore store(file);
  // The count catches keys that were merged or cut short; the loop below then checks that each
  // value belongs to its own key.
  EXPECT_EQ(store.Entries().size(), std::size(tricky));
  for (auto& key : tricky) EXPECT_EQ(store.GetString(key, "missing"), "value of " + key) << key;
}

TEST(KeyValueStore, FlushedEntriesSurviveAKilledProcessAndUnflushedOnesDoNot) {
  TempDir dir;
  auto file = KeyValueStore::FileIn(dir.path());
  {
    KeyValueStore store(file);
    store.SetInt("level", 1);
    store.Flush();
  }
  bool killed = gapfill::test::RunInKilledChild([&] {
    // Allocated and not deleted on purpose: a local store would be destroyed when the lambda
    // returns, and its destructor would flush level 3.
    auto* store = new KeyValueStore(file);  // still open when the process dies
    store->SetInt("level", 2);
    store->SetString("P_PLAYER_DATA", "{\"level\":2}");
    store->Flush();
    store->SetInt("level", 3);  // never flushed
  });
  ASSERT_TRUE(killed);
  LogCapture log;
  KeyValueStore store(file);
  // The three levels tell the outcomes apart: 1 would mean the child's flush was lost, 3 that an
  // unflushed write got through, and 2 is the flushed state.
  EXPECT_EQ(store.GetInt("level"), 2);
  EXPECT_EQ(store.GetString("P_PLAYER_DATA"), "{\"level\":2}");
  EXPECT_TRUE(log.Lines().empty());  // the file is whole: nothing to recover
}

// Files that are not a usable store, each moved aside for a fresh one.
struct Damage {
  // Becomes the suffix of the test's name, so it has to be a valid identifier part, without spaces
  // or hyphens.
  const char* name;
  // Runs while no store has the file open. A plain function pointer is enough because the lambdas
  // below capture nothing.
  void (*apply)(const std::filesystem::path& file);
};

class KeyValueStoreDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(KeyValueStoreDamage, FileIsMovedAsideWithAnErrorAndAFreshStoreWorks) {
  TempDir dir;
  auto file = KeyValueStore::FileIn(dir.path());
  {
    KeyValueStore store(file);
    // 500 values of 200 bytes make at least 100,000 bytes, so the file spans many pages and
    // cutting or overwriting part of it hits real content.
    for (int i = 0; i < 500; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'v'));
    store.Flush();
  }
  GetParam().apply(file);
  // Read after the damage and before the next open, since that open puts a fresh file at this
  // path.
  std::string damaged = TempDir::Read(file);

  LogCapture log;
  {
    KeyValueStore store(file);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(HasErrorContaining(log, "moved it to")) << (log.Texts().empty() ? "" : log.Texts()[0]);
    EXPECT_TRUE(store.Entries().empty());
    store.SetString("fresh", "yes");
    EXPECT_TRUE(store.Flush());
  }
  auto aside = FilesStartingWith(dir.path(), "prefs.db.corrupt-");
  ASSERT_FALSE(aside.empty());
  bool kept = false;
  // More than one file may carry the prefix, so it is enough that one of them holds exactly the
  // damaged bytes.
  for (auto& p : aside) kept = kept || TempDir::Read(p) == damaged;
  EXPECT_TRUE(kept) << "the damaged bytes are kept for inspection";
  KeyValueStore reopened(file);
  EXPECT_EQ(reopened.GetString("fresh"), "yes");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValueStoreDamage,
    ::testing::Values(Damage{"Garbage",
                             [](const std::filesystem::path& f) {
                               // SQLite keeps recent pages in the -wal file beside the database.
                               // It is removed so that the old content cannot come back from
                               // there; remove does not fail if there is none.
                               std::filesystem::remove(f.string() + "-wal");
                               TempDir::Write(f, std::string(8192, '\x5a') + "not a database at all");
                             }},
                      // Emptied (a sync tool, a failing card): SQLite took it
                      // for a new store and the progress went without a word.
                      Damage{"Empty",
                             [](const std::filesystem::path& f) {
                               std::filesystem::remove(f.string() + "-wal");
                               std::filesystem::resize_file(f, 0);
                             }},
                      Damage{"Truncated",
                             [](const std::filesystem::path& f) {
                               // The header at the start stays intact, so the file still looks
                               // like a database; what is missing is its second half.
                               std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
                             }},
                      Damage{"PagesOverwritten",
                             [](const std::filesystem::path& f) {
                               std::string bytes = TempDir::Read(f);
                               // Overwrites bytes 8192 to 24575. With 4096-byte pages these are
                               // pages 3 to 6, so page 1, with the header and the schema, stays
                               // readable and the damage lies deeper. The size check keeps the
                               // loop inside a shorter file.
                               for (size_t i = 4096 * 2; i < bytes.size() && i < 4096 * 6; ++i)
                                 bytes[i] = '\xff';
                               TempDir::Write(f, bytes);
                             }},
                      Damage{"EmptyHeaderWithJunk",
                             [](const std::filesystem::path& f) {
                               // The explicit length 16 keeps the closing NUL that belongs to
                               // SQLite's signature. The signature is therefore right while the
                               // header fields after it are junk, in a file of only 116 bytes.
                               TempDir::Write(
                                   f, std::string("SQLite format 3\0", 16) + std::string(100, '\x01'));
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyValueStore, StrictOpenLeavesAnUnreadableFileAlone) {
  TempDir dir;
  auto file = KeyValueStore::FileIn(dir.path());
  TempDir::Write(file, "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage");
  LogCapture log;
  // With recovery off, the same kind of file that is moved aside above stays where it is, and the
  // reason is left in OpenError() for the caller.
  KeyValueStore store(file, {.recoverUnusable = false});
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_NE(store.OpenError(), "");
  EXPECT_FALSE(HasErrorContaining(log, "cannot open")) << "the caller says why, once";
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.db.corrupt-").empty());
  // The file still begins with its old text, so neither the open nor the failed flush replaced it.
  EXPECT_EQ(TempDir::Read(file).rfind("garbage", 0), 0u);
}

TEST(KeyValueStore, AStoreThatCannotBeCreatedKeepsWorkingAndIsMadeWhenItCanBe) {
  TempDir dir;
  LogCapture log;
  const auto folder = dir / "not-yet";
  // SQLite creates a missing file but not a missing folder, so the open fails until the folder
  // exists.
  KeyValueStore store(folder / "prefs.db");
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(HasErrorContaining(log, "saved once it can be made"));
  EXPECT_EQ(store.Blocked(), engine::SaveBlock::NotWritable) << "the game tells the player";
  store.SetInt("level", 4);
  EXPECT_EQ(store.GetInt("level"), 4);
  EXPECT_FALSE(store.Flush());
  std::filesystem::create_directory(folder);
  EXPECT_TRUE(store.Flush()) << "each flush tries to make the file again";
  EXPECT_TRUE(store.IsSaving());
  // A second change and flush show that the store now stays attached to its file, beyond the one
  // rescue of the waiting value.
  store.SetInt("level", 5);
  EXPECT_TRUE(store.Flush());
  KeyValueStore reopened(folder / "prefs.db");
  EXPECT_EQ(reopened.GetInt("level"), 5);
}

TEST(KeyValueStore, ChangesWaitingForALockedFileAreKeptForTheNextFlush) {
  TempDir dir;
  auto file = KeyValueStore::FileIn(dir.path());
  KeyValueStore store(file);
  store.SetInt("level", 5);
  {
    // Another process (the prefs command) holds the write lock longer than
    // the store is willing to wait.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first statement.
    // SQLite also applies locks between two connections of one process, so no second process is
    // needed.
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(HasErrorContaining(log, "kept for the next flush"));
    // The lock has to be gone before the flush below, which is expected to succeed.
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  // Nothing is set again in between: the 5 read back afterwards comes from the change kept by the
  // failed flush.
  EXPECT_TRUE(store.Flush());
  KeyValueStore reopened(file);
  EXPECT_EQ(reopened.GetInt("level"), 5);
}

TEST(KeyValueStore, CurrentIsTheHostsStoreOrTheRunsMemoryStore) {
  engine::RunState run;  // the test's
  // Clears any store set by a host, so that Current() falls back to the memory store of the run.
  KeyValueStore::SetCurrent(nullptr);
  KeyValueStore::Current().SetInt("scratch", 1);
  EXPECT_FALSE(KeyValueStore::Current().IsPersistent());
  {
    engine::RunState next;  // the next test's, say: it keeps its entries apart
    EXPECT_FALSE(KeyValueStore::Current().HasKey("scratch"));
  }
  // With the inner run gone, the outer run's store is current again and still has its entry.
  EXPECT_EQ(KeyValueStore::Current().GetInt("scratch"), 1);
  TempDir dir;
  {
    KeyValueStore store(KeyValueStore::FileIn(dir.path()));
    KeyValueStore::SetCurrent(&store);
    EXPECT_EQ(&KeyValueStore::Current(), &store);
  }
  // SetCurrent(nullptr) was not called: the end of the store is enough. Paths are compared because
  // the object itself no longer exists.
  EXPECT_NE(KeyValueStore::Current().Path(),
            KeyValueStore::FileIn(dir.path()));  // a gone store is not current
}

TEST(KeyValueStore, AProcessKilledWhileFlushingLeavesTheLastWholeFlush) {
  TempDir dir;
  auto file = KeyValueStore::FileIn(dir.path());
  // Different delays let the kill land at different moments of the child's work. The file is
  // shared by the rounds, so later ones start from what earlier ones left.
  for (int delayMs : {5, 20, 60}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto* store = new KeyValueStore(file);
      // The loop has no exit, so the child cannot run on into the rest of the test; only the
      // signal ends it.
      for (int64_t i = 1;; ++i) {
        store->SetInt("level", i);
        // The text ends in the same number as level, which lets the parent detect a pair taken
        // from two different flushes.
        store->SetString("P_PLAYER_DATA", std::string(3000, 'x') + std::to_string(i));
        store->Flush();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that its locks are released before the file is
    // opened here.
    waitpid(pid, &status, 0);
    LogCapture log;
    KeyValueStore store(file);
    EXPECT_TRUE(log.Lines().empty()) << log.Texts()[0];
    // Both entries come from the same flush, whichever was the last whole one.
    if (store.HasKey("level")) {
      // Checked only if level exists, since after a short delay the child may have died before its
      // first flush was complete.
      EXPECT_EQ(store.GetString("P_PLAYER_DATA"),
                std::string(3000, 'x') + std::to_string(store.GetInt("level")));
    }
  }
}

// A store on a file system that cannot be written (remounted read-only, or
// full) is read and shown; nothing is moved aside; the changes are kept and
// saved by the first flush that can write them; the game is told once.
namespace {

struct SaveStates {
  std::vector<bool> told;  // saving or not, each time the store said
  std::vector<engine::SaveBlock> blocks;
  // Adds one entry to both lists per call, so their sizes count the reports. In told, only
  // SaveBlock::None counts as saving.
  void Listen(KeyValueStore& store) {
    store.SetSaveListener([this](engine::SaveBlock block) {
      told.push_back(block == engine::SaveBlock::None);
      blocks.push_back(block);
    });
  }
};

}  // namespace

TEST(KeyValueStore, AReadOnlyFileSystemIsReadAndNeverMovedAside) {
  gapfill::test::TempMount disk(1 << 20);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  auto file = KeyValueStore::FileIn(disk.path());
  {
    KeyValueStore store(file);
    store.SetInt("level", 13);
    ASSERT_TRUE(store.Flush());
  }
  // The store above is closed by now, so level 13 is in the file before writing is cut off.
  ASSERT_TRUE(disk.SetReadOnly(true));
  {
    LogCapture log;
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("level"), 13) << "the progress is shown";
    EXPECT_FALSE(store.IsSaving());
    EXPECT_NE(store.SaveError(), "");
    SaveStates states;
    states.Listen(store);
    EXPECT_EQ(states.told, std::vector<bool>{false}) << "a listener set late is told at once";
    EXPECT_EQ(states.blocks.front(), engine::SaveBlock::NotWritable) << "not told the disk is full";
    store.SetInt("level", 14);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.GetInt("level"), 14);
    // The inspection command reads it too, with no warning: a read loses nothing.
    auto get = gapfill::test::RunGapfill({"prefs", "--data-dir", disk.path().string(), "get", "level"});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    // The command reads the file, which still holds 13, while the 14 exists only in the open
    // store's memory.
    EXPECT_EQ(get.out, "13\n");
    EXPECT_EQ(get.err, "");
    EXPECT_EQ(gapfill::test::RunGapfill({"prefs", "--data-dir", disk.path().string(), "list"}).out,
              "level\tint\t13\n");
    // Writable again: the kept change is saved by the next flush.
    ASSERT_TRUE(disk.SetReadOnly(false));
    EXPECT_TRUE(store.Flush());
    // One report for the outage and one for its end: the failed flush in between added none.
    EXPECT_EQ(states.told, (std::vector<bool>{false, true}));
  }
  EXPECT_TRUE(FilesStartingWith(disk.path(), "prefs.db.corrupt-").empty());
  KeyValueStore reopened(file);
  EXPECT_EQ(reopened.GetInt("level"), 14);
}

TEST(KeyValueStore, AFullDiskKeepsTheChangesAndSavesThemWhenSpaceReturns) {
  gapfill::test::TempMount disk(512 << 10);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  auto file = KeyValueStore::FileIn(disk.path());
  {
    KeyValueStore store(file);
    store.SetInt("level", 13);
    ASSERT_TRUE(store.Flush());
  }
  // Filled only after level 13 was saved, so this start finds an existing store that it can read
  // but not extend.
  const auto filler = disk.Fill();
  LogCapture log;
  KeyValueStore store(file);
  EXPECT_EQ(store.GetInt("level"), 13) << "a full disk still shows the progress";
  EXPECT_TRUE(FilesStartingWith(disk.path(), "prefs.db.corrupt-").empty());
  SaveStates states;
  states.Listen(store);
  store.SetInt("level", 14);
  // 64 KiB is too much to fit into spare room within the small database file, so the flush really
  // needs new disk space.
  store.SetString("notes", std::string(64 << 10, 'n'));
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(states.told, std::vector<bool>{false}) << "told once an outage";
  EXPECT_EQ(states.blocks.front(), engine::SaveBlock::StorageFull);
  std::filesystem::remove(filler);
  EXPECT_TRUE(store.Flush());
  EXPECT_TRUE(store.IsSaving());
  EXPECT_EQ(states.told, (std::vector<bool>{false, true}));
  KeyValueStore reopened(file);
  EXPECT_EQ(reopened.GetInt("level"), 14);
  EXPECT_EQ(reopened.GetString("notes").size(), size_t{64 << 10});
}

TEST(KeyValueStore, AFirstStartOnAFullDiskSaysSoAndSavesWhenSpaceReturns) {
  gapfill::test::TempMount disk(512 << 10);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  // Filled before any store exists, unlike the test above: here even creating the file has to fail
  // for lack of space.
  const auto filler = disk.Fill();
  auto file = KeyValueStore::FileIn(disk.path());
  LogCapture log;
  KeyValueStore store(file);
  SaveStates states;
  states.Listen(store);
  // No flush has been tried yet: the reason is known from opening, and it is a full disk rather
  // than NotWritable.
  EXPECT_EQ(states.blocks, std::vector<engine::SaveBlock>{engine::SaveBlock::StorageFull});
  store.SetInt("level", 3);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(states.blocks.size(), 1u) << "told once an outage";
  std::filesystem::remove(filler);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(states.told, (std::vector<bool>{false, true}));
  KeyValueStore reopened(file);
  EXPECT_EQ(reopened.GetInt("level"), 3);
}

// Where the folder is copied to last (a browser's storage) says when its
// copies fail: the player is told as for the file itself, once an outage,
// and the file's own block is the one told while both hold.
TEST(KeyValueStore, ACopyOfTheFolderThatCannotBeWrittenIsToldAsTheFileItself) {
  TempDir dir;
  KeyValueStore store(KeyValueStore::FileIn(dir.path()));
  SaveStates states;
  states.Listen(store);
  store.SetCopyBlock(engine::SaveBlock::StorageFull);
  // The same block again is no news: the list checked below holds a single StorageFull.
  store.SetCopyBlock(engine::SaveBlock::StorageFull);
  EXPECT_FALSE(store.IsSaving());
  store.SetInt("level", 2);
  // Flush answers for the file alone, so it succeeds while IsSaving() is false because of the
  // copy.
  EXPECT_TRUE(store.Flush()) << "the file itself is written";
  EXPECT_EQ(store.Blocked(), engine::SaveBlock::StorageFull);
  store.SetCopyBlock(engine::SaveBlock::None);
  EXPECT_TRUE(store.IsSaving());
  EXPECT_EQ(states.blocks,
            (std::vector<engine::SaveBlock>{engine::SaveBlock::StorageFull, engine::SaveBlock::None}));

  // A listener set while a copy fails is told at once.
  store.SetCopyBlock(engine::SaveBlock::NotKept);
  SaveStates late;
  late.Listen(store);
  EXPECT_EQ(late.blocks, std::vector<engine::SaveBlock>{engine::SaveBlock::NotKept});
}
