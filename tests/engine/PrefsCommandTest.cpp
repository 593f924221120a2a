/*
 * Runs the prefs command in process against a temporary data folder and checks its exit code,
 * output and error text. Prefs turns a list of words into a PrefsArgs, hands it to RunPrefsCommand
 * with two string streams, and returns what was written as an Outcome. The cases here expect 0 for
 * success, 1 for a missing entry or a store or folder that cannot be used, and 2 for a bad command
 * line. Nothing is kept between calls except the files in the folder, so a later command sees only
 * what an earlier one stored.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PrefsCommand.h"
#include "support/TempDir.h"

using engine::KeyValueStore;
using engine::PrefsArgs;
using engine::RunPrefsCommand;
using gapfill::test::TempDir;

namespace {

struct Outcome {
  int code;
  std::string out, err;
};

// `gapfill prefs --data-dir DIR <words>`, with set's --int and --float taken out
// as the command line parser does.
Outcome Prefs(const std::filesystem::path& dataDir, std::vector<std::string> words) {
  PrefsArgs args;
  args.dataDir = dataDir.string();
  // The two flags are picked out wherever they stand. Of the other words the first is the action
  // and the rest are operands in order, so {"set", "n", "1", "--int"} gives action "set", operands
  // "n" and "1", and asInt.
  for (auto& w : words) {
    if (w == "--int")
      args.asInt = true;
    else if (w == "--float")
      args.asFloat = true;
    else if (args.action.empty())
      args.action = w;
    else
      args.operands.push_back(w);
  }
  std::ostringstream out, err;
  int code = RunPrefsCommand(args, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace

TEST(PrefsCommand, ASessionOfCommands) {
  TempDir dir;
  // The steps share one folder and run in order, so a row depends on those above it: r_level_51 is
  // 37, then the smallest 64-bit integer, then 8. Moving or removing a set changes what later get
  // and list rows must expect.
  struct Step {
    std::vector<std::string> words;
    int code;
    std::string out;
    std::string err;  // start of the error text, or empty for none
  } steps[] = {
      {{"list"}, 0, "", ""},
      {{"set", "P_PLAYER_DATA", "{\"level\":4}"}, 0, "", ""},
      {{"set", "r_level_51", "37", "--int"}, 0, "", ""},
      {{"set", "volume", "0.25", "--float"}, 0, "", ""},
      {{"set", "CustomerUserId", "12"}, 0, "", ""},  // text unless asked
      {{"set", "x'; DROP TABLE prefs; --", "a\tb\nc"}, 0, "", ""},
      {{"set", "path", "C:\\new"}, 0, "", ""},  // a backslash listed is no line break
      {{"get", "P_PLAYER_DATA"}, 0, "{\"level\":4}\n", ""},
      {{"get", "r_level_51"}, 0, "37\n", ""},
      {{"get", "volume"}, 0, "0.25\n", ""},
      {{"get", "x'; DROP TABLE prefs; --"}, 0, "a\tb\nc\n", ""},
      {{"list"},
       0,
       "CustomerUserId\ttext\t12\n"
       "P_PLAYER_DATA\ttext\t{\"level\":4}\n"
       "path\ttext\tC:\\\\new\n"
       "r_level_51\tint\t37\n"
       "volume\tfloat\t0.25\n"
       "x'; DROP TABLE prefs; --\ttext\ta\\tb\\nc\n",
       ""},
      {{"set", "r_level_51", "-9223372036854775808", "--int"}, 0, "", ""},
      {{"get", "r_level_51"}, 0, "-9223372036854775808\n", ""},
      {{"set", "r_level_51", "+8", "--int"}, 0, "", ""},
      {{"get", "r_level_51"}, 0, "8\n", ""},
      {{"get", "missing"}, 1, "", "prefs: no entry \"missing\""},
      {{"delete", "CustomerUserId"}, 0, "", ""},
      {{"get", "CustomerUserId"}, 1, "", "prefs: no entry"},
      {{"delete", "CustomerUserId"}, 1, "", "prefs: no entry"},
      // Bad numbers and usage.
      {{"set", "n", "12abc", "--int"}, 2, "", "prefs: \"12abc\" is not an integer"},
      {{"set", "n", "9223372036854775808", "--int"},
       2,
       "",
       "prefs: \"9223372036854775808\" is not an integer"},
      {{"set", "n", "1.5", "--int"}, 2, "", "prefs: \"1.5\" is not an integer"},
      {{"set", "n", "", "--int"}, 2, "", "prefs: \"\" is not an integer"},
      {{"set", "n", "1e99", "--float"}, 2, "", "prefs: \"1e99\" is not a finite float"},
      {{"set", "n", "nan", "--float"}, 2, "", "prefs: \"nan\" is not a finite float"},
      {{"set", "n", "abc", "--float"}, 2, "", "prefs: \"abc\" is not a finite float"},
      {{"set", "n", "1", "--int", "--float"}, 2, "", "prefs: set: --int or --float, not both"},
      {{"get", "n", "--int"}, 2, "", "prefs: --int and --float go with set"},
      {{"set", "n"}, 2, "", "prefs: set: missing VALUE"},
      {{"get"}, 2, "", "prefs: get: missing KEY"},
      {{"list", "extra"}, 2, "", "prefs: list: unexpected \"extra\""},
      {{"frobnicate"}, 2, "", "prefs: unknown action \"frobnicate\""},
      {{}, 2, "", "prefs: missing action"},
      {{"get", "n"}, 1, "", "prefs: no entry"},  // none of the refused sets wrote anything
  };
  for (auto& s : steps) {
    std::string cmd;
    // The joined words only label a failure, so that the failing row can be told from the others.
    for (auto& w : s.words) cmd += w + " ";
    Outcome r = Prefs(dir.path(), s.words);
    EXPECT_EQ(r.code, s.code) << cmd << r.err;
    EXPECT_EQ(r.out, s.out) << cmd;
    if (s.err.empty()) {
      EXPECT_EQ(r.err, "") << cmd;
    } else {
      // rfind from position 0 can match only at the start, which makes this a prefix test: "prefs:
      // no entry" also accepts the longer message that names the key.
      EXPECT_EQ(r.err.rfind(s.err, 0), 0u) << cmd << " -> " << r.err;
    }
    // Code 2 covers two kinds of error. A wrong command line must show the usage text as well,
    // while a bad number, known here by "is not" in its message, is not held to that. A new usage
    // error worded with "is not" would skip this check.
    if (s.code == 2 && s.err.find("is not") == std::string::npos) {
      EXPECT_NE(r.err.find(engine::kPrefsUsage), std::string::npos) << cmd;
    }
  }
  // What the command wrote is what the game reads.
  KeyValueStore store(KeyValueStore::FileIn(dir.path()));
  // 0.25 has an exact binary form, so comparing for equality is sound after the trip through text
  // and the store.
  EXPECT_EQ(store.GetFloat("volume"), 0.25f);
  EXPECT_EQ(store.GetInt("r_level_51"), 8);
}

TEST(PrefsCommand, AnUnreadableStoreExitsOneAndIsLeftAsItIs) {
  TempDir dir;
  auto file = KeyValueStore::FileIn(dir.path());
  // 4096 letters have no database header, so opening the file as a store has to fail.
  std::string garbage(4096, 'g');
  TempDir::Write(file, garbage);
  // Even set must fail here, not replace the file with a new store.
  for (auto words : {std::vector<std::string>{"list"}, {"get", "k"}, {"set", "k", "v"}}) {
    Outcome r = Prefs(dir.path(), words);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("prefs: cannot read " + file.string() + ": file is not a database", 0), 0u)
        << r.err;
  }
  EXPECT_EQ(TempDir::Read(file), garbage);
  // The iterator distance counts the folder's entries: one means that no side file was left beside
  // the store.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(PrefsCommand, ADataFolderThatCannotBeMadeExitsOne) {
  TempDir dir;
  // A plain file stands where a parent folder is needed, so creating "file/data" fails whatever
  // rights the user running the test has.
  TempDir::Write(dir / "file", "x");
  Outcome r = Prefs(dir / "file" / "data", {"set", "k", "v"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("prefs: cannot create the data folder", 0), 0u) << r.err;
}

// Only set writes: reading a folder that does not exist says so and creates
// nothing, and reading an empty folder leaves it empty.
TEST(PrefsCommand, ReadingCreatesNothing) {
  TempDir dir;
  for (const std::vector<std::string>& action : std::vector<std::vector<std::string>>{
           {"list"}, {"get", "k"}, {"delete", "k"}}) {
    Outcome r = Prefs(dir / "nope", action);
    EXPECT_EQ(r.code, 1) << action[0];
    EXPECT_EQ(r.err, "prefs: the data folder " + (dir / "nope").string() + " does not exist\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "nope"));
    // The same action on a folder that exists but is empty: list has nothing to show and succeeds,
    // while get and delete do not find their key and exit with 1.
    r = Prefs(dir.path(), action);
    EXPECT_EQ(r.code, action[0] == "list" ? 0 : 1) << action[0];
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0) << action[0];
  }
}
