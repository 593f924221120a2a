/*
 * Runs the gapfill program with one argument list after another and checks its exit code and what
 * it prints on stdout and stderr. Most tests are tables: a row holds the arguments, the expected
 * exit code and a piece of the expected text, and a loop runs the rows in turn. The fixture gives
 * each test its own scratch folder for scripts, scenes and the data folder. Runs share nothing but
 * the files there, so where a test makes several runs on one data folder, their order matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using gapfill::test::RunGapfill;

// The folder lives as long as the fixture object, which gtest builds anew for each test. The
// destructor removes it also when an ASSERT has left the test body early.
class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    // The process id keeps test programs running side by side apart, and the test's name keeps the
    // tests of one process apart. gtest sets current_test_info() before it builds the fixture, so
    // it can be used here.
    dir = std::filesystem::temp_directory_path() / ("gapfill-cli-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  ~CommandLineTest() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    auto p = dir / name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // program started next reads the whole text.
    std::ofstream(p) << text;
    return p.string();
  }
  std::filesystem::path dir;
};

// Exit code 2 stands for a mistake in the arguments or in the script; 1 stands for a request that
// was understood but could not be carried out, such as a scene or a key that is not there.
TEST_F(CommandLineTest, ExitCodesAndMessages) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string mentions;
  };
  // The misspelt command is on the second line on purpose: the expected "bad.script:2:" then shows
  // that lines are counted from 1 and that the good first line was passed over.
  const std::string script = Write("bad.script", "wait 1\nprss 1 2\n");
  const std::string noName = Write("no_name.script", "screenshot\n");
  // This script is well formed, unlike the two above, so it gets past the reading of the script
  // and fails only because a headless run has no picture to save: exit 1, not 2.
  const std::string shot = Write("shot.script", "screenshot " + (dir / "shot.png").string() + "\n");
  const Case cases[] = {
      {{"--bogus"}, 2, "--bogus"},
      {{"--headless", "--network", "sideways"}, 2, "network"},
      {{"--headless", "--seconds", "0.1", "--script", script}, 2, "bad.script:2: unknown command 'prss'"},
      {{"--headless", "--seconds", "0.1", "--script", noName}, 2, "no_name.script:1: 'screenshot' needs a file name"},
      {{"--headless", "--seconds", "0.1", "--script", shot, "--data-dir", dir.string()}, 1,
       "a run without the window draws no picture"},
      {{"--headless", "--seconds", "0.1", "--scene", "NoSuchScene", "--data-dir", dir.string()}, 1,
       "NoSuchScene.json"},
      {{"prefs", "--data-dir", dir.string(), "frobnicate"}, 2, "frobnicate"},
      {{"prefs", "--data-dir", dir.string(), "get", "missing"}, 1, "missing"},
      {{"author", "NoSuchLevel"}, 1, "NoSuchLevel"},
      {{"author"}, 2, "level"},
  };
  for (const auto& c : cases) {
    auto r = RunGapfill(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << "\n" << r.err;
    // Both streams are searched as one text, so these rows do not fix which of them carries the
    // message. The test below is stricter and wants stderr.
    EXPECT_NE((r.out + r.err).find(c.mentions), std::string::npos) << r.err;
  }
}

// The messages a newcomer meets first: each names the mistake in plain
// words, points to the help of the command it was made in, and exits 2.
TEST_F(CommandLineTest, UsageMistakesAreNamedAndPointToTheirCommandsHelp) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;  // a line of stderr, whole
  };
  // Only the path is made here, never the folder. The check after the loop relies on that: a
  // command that refuses a missing data folder must not create it in passing.
  const std::string missing = (dir / "no-such-folder").string();
  // A row checks one line of stderr, so a mistake whose message has two lines worth checking
  // appears twice with the same arguments, as "solve --cap 0" does: once for the reason and once
  // for the pointer to the help.
  const Case cases[] = {
      {{"--headless", "--seconds", "abc"}, 2, "gapfill: --seconds: 'abc' is not a number"},
      {{"--headless", "--seconds", "-1"}, 2, "gapfill: --seconds: '-1' is out of range: a number above 0"},
      {{"--headless", "--seconds", "1e400"}, 2,
       "gapfill: --seconds: '1e400' is out of range: a number above 0"},
      {{"--headless", "--seconds", std::string(400, '9')}, 2,
       "gapfill: --seconds: the number given is out of range: a number above 0"},
      {{"--headless", "--dt", "2"}, 2, "gapfill: --dt: '2' is out of range: a number from 0.0001 to 1"},
      {{"--window", "big"}, 2, "gapfill: --window: 'big' is not a size WIDTHxHEIGHT, such as 540x960"},
      {{"--window", "10x10"}, 2, "gapfill: --window: '10x10' is out of range: from 135x240 to 16384x16384"},
      {{"--headless", "--seconds", "1", "--bogus"}, 2, "Run 'gapfill --help' for the usage."},
      {{"solve", "--cap", "0"}, 2,
       "gapfill solve: --cap: '0' is out of range: a whole number from 1 to 1000000000000000"},
      {{"solve", "--cap", "2.5"}, 2, "gapfill solve: --cap: '2.5' is not a whole number"},
      {{"solve", "--cap", "0"}, 2, "Run 'gapfill solve --help' for the usage."},
      {{"prefs"}, 2, "Run 'gapfill prefs --help' for the usage."},
      {{"solve", "0"}, 2, "solve: there is no level 0: the levels are 1 to 50"},
      {{"solve", "51"}, 2, "solve: there is no level 51: the levels are 1 to 50"},
      {{"solve", "foo"}, 2,
       "solve: no level 'foo': give a level number (the levels are 1 to 50), a scene name such as Level7, or a "
       "scene file"},
      {{"solve", "3", "foo"}, 2, "Run 'gapfill solve --help' for the usage."},
      {{"prefs", "--data-dir", missing, "list"}, 1, "prefs: the data folder " + missing + " does not exist"},
      {{"events", "--data-dir", missing}, 1, "events: the data folder " + missing + " does not exist"},
      {{"events", "--data-dir", dir.string(), "--service", "nope"}, 2,
       "events: no service \"nope\"; the services are: engine analytics attribution social crash_reports "
       "haptics"},
      {{"autoplay", "--levels", "3-1"}, 2, "Run 'gapfill autoplay --help' for the usage."},
      {{"autoplay", "--levels", "2147483645-2147483647"}, 2,
       "gapfill autoplay: --levels takes A-B with 1 <= A <= B <= 999999, not '2147483645-2147483647'"},
      // A command misspelt, made up or left without its value.
      {{"sovle", "7"}, 2, "gapfill: 'sovle' is not a command; did you mean 'solve'?"},
      {{"sovle", "7"}, 2,
       "The commands are prefs, events, author, solve, autoplay, report, help; 'gapfill' alone opens the game's window."},
      {{"auto"}, 2, "gapfill: 'auto' is not a command; did you mean 'autoplay'?"},
      {{"play"}, 2, "gapfill: 'play' is not a command: 'gapfill' alone opens the game's window and plays"},
      {{"help", "nope"}, 2, "gapfill: 'nope' is not a command"},
      {{"help", "--seed", "3"}, 2, "gapfill: help takes a command's name (gapfill help solve), not --seed"},
      {{"--sede", "4"}, 2, "gapfill: there is no option --sede; did you mean --seed?"},
      {{"solve", "3", "--bogus"}, 2, "gapfill solve: there is no option --bogus"},
      {{"autoplay", "foo"}, 2, "gapfill autoplay: unexpected 'foo'"},
      {{"autoplay", "solve"}, 2, "gapfill autoplay: unexpected 'solve'"},  // one command a run
      {{"--headless", "--seconds"}, 2,
       "gapfill: --seconds needs a value: seconds of play (headless, or before a screenshot)"},
      {{"autoplay", "--levels"}, 2, "gapfill autoplay: --levels needs a value: A-B: the levels to play (default 1-50)"},
      // The run's options go with the commands that run the game, wherever they stand.
      {{"--scene", "7", "autoplay"}, 2, "gapfill autoplay: --scene does not go with autoplay"},
      {{"solve", "3", "--seed", "4"}, 2, "gapfill solve: --seed does not go with solve"},
      {{"--headless", "prefs", "list"}, 2, "gapfill prefs: --headless does not go with prefs"},
  };
  for (const auto& c : cases) {
    auto r = RunGapfill(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.err;
    // The newlines around both texts make this a match of a whole line. The one put before stderr
    // lets its first line match too; a line that merely contains the message, with more words
    // before or after it, does not count.
    EXPECT_NE(("\n" + r.err).find("\n" + c.message + "\n"), std::string::npos) << r.err;
    // Nothing may reach stdout on a usage mistake, so a script that pipes the output on does not
    // take an error for data.
    EXPECT_EQ(r.out, "") << c.message;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(CommandLineTest, TheAutoplaySummaryCountsInWords) {
  // A single number is taken as a range of one level, hence "levels 2-2" in the summary, and one
  // attempt must be written "1 attempt", without the plural.
  auto one = RunGapfill({"autoplay", "--levels", "2"});
  EXPECT_EQ(one.exitCode, 0) << one.err;
  EXPECT_NE(one.out.find("autoplay: levels 2-2, 1 attempt, 1 won, 0 lost, 0 skipped; "), std::string::npos)
      << one.out;
  // Random drops over three levels lose some: the levels not won come last.
  auto random = RunGapfill({"autoplay", "--levels", "1-3", "--policy", "random", "--seed", "3"});
  // Losing levels is a result, not a failure of the command, so the exit code stays 0.
  EXPECT_EQ(random.exitCode, 0) << random.err;
  EXPECT_EQ(random.err, "");  // a lost level is no error: "Fail anim" stays in the log
  // The pattern fixes the form of the line and leaves the counts open, so tuning a level does not
  // break the test. "levels?" takes one level or several, and the closing newline puts the list of
  // levels not won at the very end.
  EXPECT_TRUE(std::regex_search(random.out, std::regex(R"(attempts, \d+ won, \d+ lost, \d+ skipped; \d+ frames )"
                                                       R"(\(\d+ s of game time\)(; not won: levels? \d+(, \d+)*)?\n)")))
      << random.out;
}

// The terminal shows what a player should read (warnings and errors, with
// their reason), and a healthy start none: a fetch with no address to fetch
// from is no error there. The whole log, the game's texts as they are, is in
// the data folder; --verbose shows it all.
TEST_F(CommandLineTest, TheTerminalShowsWarningsAndErrorsAndTheLogFileEverything) {
  // The line as the log file has it. Its first 8 characters, "[error] " with the space, are cut
  // off further down to build the same line under another tag.
  const std::string fetchError =
      "[error] [RemoteConfig] Fetch encountered an error. (remote configuration: no remote configuration "
      "address is set)\n";
  auto quiet = RunGapfill({"--headless", "--seconds", "3", "--seed", "1", "--data-dir", dir.string()});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  const std::string log = gapfill::test::TempDir::Read(dir / "gapfill.log");
  EXPECT_NE(log.find("[info] Load EnableRemoteConfigModule\n"), std::string::npos) << log;
  EXPECT_NE(log.find(fetchError), std::string::npos) << log;

  // The same run, the same lines; the fetch's line shown as information.
  auto verbose = RunGapfill({"--headless", "--seconds", "3", "--seed", "1", "--data-dir", dir.string(), "--verbose"});
  std::string shown = verbose.err;
  const size_t at = shown.find("[info] " + fetchError.substr(8));
  // It has to stop here when the line is missing: replace() with npos as its position would throw.
  ASSERT_NE(at, std::string::npos) << shown;
  // 6 is the length of "[info]", which is swapped for "[error]". That tag is the one difference
  // allowed between the terminal and the log.
  shown.replace(at, 6, "[error]");
  // The log is read again after the verbose run. Both runs used the same data folder, so equality
  // also shows that the file holds the latest run alone, not the earlier run's lines followed by
  // these.
  EXPECT_EQ(shown, gapfill::test::TempDir::Read(dir / "gapfill.log"));

  // With an address, a failed fetch is worth a word.
  auto asked = RunGapfill({"--headless", "--seconds", "1", "--data-dir", dir.string(), "--config-url",
                           "http://127.0.0.1:9/"});
  // The expected text stops at the colon, since the reason that follows comes from the failed
  // connection and is not fixed here.
  EXPECT_NE(asked.err.find("[warning] [RemoteConfig] Fetch encountered an error. (remote configuration: "),
            std::string::npos)
      << asked.err;

  // The built-in player prints its report only.
  auto autoplay = RunGapfill({"autoplay", "--levels", "1-2"});
  EXPECT_EQ(autoplay.err, "");
  // Counting newlines catches a stray log line that found its way into stdout, which a search for
  // the expected words would miss.
  EXPECT_EQ(std::count(autoplay.out.begin(), autoplay.out.end(), '\n'), 3) << autoplay.out;
}

// What stops the built-in player is said, as a run of the game says it.
TEST_F(CommandLineTest, AutoplaySaysWhyItCannotUseItsDataFolder) {
  // An ordinary file stands where the folder should be. Creating the folder then fails whatever
  // rights the user running the tests has, which a folder without write permission would not
  // ensure for root.
  const std::string file = Write("not-a-folder", "");
  auto r = RunGapfill({"autoplay", "--levels", "1", "--data-dir", file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot create the data folder " + file), std::string::npos) << r.err;
}

// `gapfill --seed 5 autoplay` is `gapfill autoplay --seed 5`: the run's
// options apply wherever they stand.
TEST_F(CommandLineTest, TheRunsOptionsApplyBeforeAndAfterTheCommand) {
  const std::vector<std::string> random = {"--levels", "1-3", "--policy", "random"};
  // Puts the arguments together as before, "autoplay", the random policy's options, after. With
  // {"--seed", "5"} as before this gives: --seed 5 autoplay --levels 1-3 --policy random. Both
  // lists are taken by value, so before can be built up into the whole command line.
  auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
    before.push_back("autoplay");
    before.insert(before.end(), random.begin(), random.end());
    before.insert(before.end(), after.begin(), after.end());
    auto r = RunGapfill(before);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  };
  const std::string before = with({"--seed", "5"}, {});
  // Comparing the outputs works because a seed fixes the random drops, so equal seeds must print
  // equal reports. The next check gives this one its worth: if the seed were ignored in both
  // places, all three outputs would be the same.
  EXPECT_EQ(before, with({}, {"--seed", "5"}));
  EXPECT_NE(before, with({}, {}));  // seed 1
  const auto data = dir / "data";
  with({"--data-dir", data.string()}, {});
  // The store file shows that the folder given before the command was really used, not just
  // accepted.
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.db"));
  // The services' options after the command too.
  with({}, {"--config-url", "http://127.0.0.1:9/"});
}

// NaN passes range checks, the parser wraps -1 and saturates what is too
// large, and a device or pipe given as a file is read for ever: each refused
// at once with a message naming it.
TEST_F(CommandLineTest, NumbersOutOfRangeAndFilesThatAreNotFilesAreRefused) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string mentions;
  };
  const std::string big = (dir / "big.script").string();
  // Grows the empty file to 16 * 1048576 + 1 = 16777217 bytes, one more than the limit, without
  // the test having to write them.
  std::filesystem::resize_file(Write("big.script", ""), (16u << 20) + 1);
  const std::string fifo = (dir / "pipe.json").string();
  // Nobody ever writes to this pipe, so a program that opened it for reading before looking at its
  // type would wait without end, and the test with it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Larger than 18446744073709551615, the most an unsigned 64-bit number holds, so a parser that
  // saturates would give a valid-looking value.
  const std::string huge = "99999999999999999999999";
  const std::string data = (dir / "data").string();  // a data folder holding a pipe is refused
  // As above, the exit code tells the kinds of mistake apart: a script or ad network file that
  // cannot be read counts as a wrong argument (2), an unreadable scene as a failed request (1).
  const Case cases[] = {
      {{"--headless", "--seconds", "nan"}, 2, "'nan' is not a finite number"},
      {{"--headless", "--dt", "nan"}, 2, "'nan' is not a finite number"},
      {{"--headless", "--seconds", "inf"}, 2, "'inf' is not a finite number"},
      {{"--headless", "--seed", "-1"}, 2, "'-1' is out of range"},
      {{"--headless", "--seed", huge}, 2, "'" + huge + "' is out of range"},
      {{"--headless", "--seed", "12x"}, 2, "'12x' is not a whole number"},
      {{"autoplay", "--seed", "-1"}, 2, "'-1' is out of range"},
      {{"solve", "1", "--cap", huge}, 2, "'" + huge + "' is out of range"},
      {{"solve", "1", "--cap", "0"}, 2, "'0' is out of range"},
      {{"--headless", "--data-dir", data, "--script", "/dev/zero"}, 2, "/dev/zero: cannot read the script (not a regular file)"},
      {{"--headless", "--data-dir", data, "--script", big}, 2, "(larger than 16 MB)"},
      {{"--headless", "--data-dir", data, "--ad-network", fifo}, 2, "(not a regular file)"},
      {{"--headless", "--data-dir", data, "--scene", "/dev/zero"}, 1, "/dev/zero: cannot read the scene file (not a regular file)"},
      {{"solve", fifo}, 1, "cannot read the scene file (not a regular file)"},
      {{"author", fifo}, 1, "cannot read the scene file (not a regular file)"},
  };
  for (const auto& c : cases) {
    auto r = RunGapfill(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << "\n" << r.err;
    EXPECT_NE((r.out + r.err).find(c.mentions), std::string::npos) << r.out << r.err;
  }
}

// Every step is a run of its own, so a value can get from one to the next only through the store
// on disk.
TEST_F(CommandLineTest, PrefsRoundTripThroughTheStoreFile) {
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "set", "level", "7", "--int"}).exitCode, 0);
  // The quotes and the semicolon would end or break a statement that had the value pasted into its
  // text. The list below must give them back unchanged.
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "set", "name", "a'b\"; DROP"}).exitCode, 0);
  auto list = RunGapfill({"prefs", "--data-dir", dir.string(), "list"});
  EXPECT_EQ(list.out, "level\tint\t7\nname\ttext\ta'b\"; DROP\n");
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "get", "level"}).out, "7\n");
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "delete", "level"}).exitCode, 0);
  // A deleted key answers like one that was never set: exit code 1.
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "get", "level"}).exitCode, 1);
}

// The player record is read back at the next start: what would not read, or
// read as something else (level 1 for a misspelt member), is refused with the
// reason, and --raw stores it anyway.
TEST_F(CommandLineTest, PrefsChecksThePlayerRecordBeforeStoringIt) {
  // The members other than currentLevel, with no comma at either end, so that a row can put its
  // own first member, or none, in front.
  const std::string rest =
      R"("enableSound":true,"enableVibrate":true,"enableInterAds":true,"enableRewardAds":true,)"
      R"("enableHandReview":true)";
  const std::string good = R"({"currentLevel":7,)" + rest + "}";
  struct Case {
    std::string value;
    std::string reason;
  };
  // Some rows have a second fault, and the reason expected is the one that must be reported: the
  // misspelt member is named rather than currentLevel being missing, and the wrong type of
  // enableSound rather than the four members that row leaves out.
  const Case refused[] = {
      {good.substr(0, good.size() - 1) + ",}", "malformed JSON"},
      {R"({"currentlevel":7,)" + rest + "}", R"(there is no member "currentlevel")"},
      {"{" + rest + "}", "currentLevel is missing"},
      {R"({"currentLevel":"7",)" + rest + "}", "currentLevel is not a whole number from 1 to 2147483647"},
      {R"({"currentLevel":0,)" + rest + "}", "currentLevel is below 1"},
      {R"({"currentLevel":7,"enableSound":1})", "enableSound is not true or false"},
      {"7", "it is not a JSON object"},
  };
  for (const auto& c : refused) {
    auto r = RunGapfill({"prefs", "--data-dir", dir.string(), "set", "P_PLAYER_DATA", c.value});
    EXPECT_EQ(r.exitCode, 2) << c.value;
    EXPECT_NE(r.err.find("prefs: refused P_PLAYER_DATA: " + c.reason), std::string::npos) << r.err;
  }
  // After all the refusals the key must still be absent: a refused value leaves nothing behind.
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "get", "P_PLAYER_DATA"}).exitCode, 1);
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "set", "P_PLAYER_DATA", good}).exitCode, 0);
  // Storing the record as an integer is refused as well, and the get that follows shows that the
  // good record outlived the attempt, character for character.
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "set", "P_PLAYER_DATA", "7", "--int"}).exitCode, 2);
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "get", "P_PLAYER_DATA"}).out, good + "\n");
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "set", "P_PLAYER_DATA", "junk", "--raw"}).exitCode, 0);
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "get", "P_PLAYER_DATA"}).out, "junk\n");
  // The check belongs to the player record's key alone; another key takes the same text without
  // --raw.
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "set", "other", "junk"}).exitCode, 0);
}

// Levels go by their numbers wherever a level is named.
TEST_F(CommandLineTest, LevelsAreNamedByTheirNumbers) {
  for (const std::string level : {"7", "level7", "Level7"}) {
    auto author = RunGapfill({"author", level});
    EXPECT_EQ(author.exitCode, 0) << level << author.err;
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the scene's name.
    EXPECT_EQ(author.out.rfind("scene Level7\n", 0), 0u) << author.out;
    auto run = RunGapfill({"--headless", "--seconds", "0.5", "--scene", level, "--data-dir", dir.string()});
    EXPECT_EQ(run.exitCode, 0) << level << run.err;
  }
  auto solve = RunGapfill({"solve", "level7"});
  EXPECT_NE(solve.out.find("Level7: winnable"), std::string::npos) << solve.out << solve.err;
  // A level that play reaches past the last scene has none to open on its own.
  auto past = RunGapfill({"--headless", "--seconds", "0.5", "--scene", "60", "--data-dir", dir.string()});
  // A level number without a scene is a wrong argument and gives 2, whereas an unknown scene name,
  // as in the first test, gives 1.
  EXPECT_EQ(past.exitCode, 2);
  EXPECT_NE(past.err.find("--scene: there is no scene for level 60: the level scenes are 1 to 50"),
            std::string::npos)
      << past.err;
}

// A command's output that cannot all be written (`gapfill events > backup.jsonl` on
// a full disk) fails the command: a short file must not look like a whole one.
TEST_F(CommandLineTest, OutputThatCannotBeWrittenFailsTheCommand) {
  // Every write to this Linux device fails as if the disk were full. Systems without it skip the
  // test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Fills the data folder first. Without it the commands below would also exit with 1, but for a
  // missing folder.
  ASSERT_EQ(RunGapfill({"autoplay", "--levels", "1-1", "--data-dir", dir.string()}).exitCode, 0);
  const std::string err = (dir / "err.txt").string();
  const std::string commands[] = {"events --data-dir " + dir.string(),
                                  "prefs --data-dir " + dir.string() + " list", "solve 3",
                                  "report --events " + dir.string()};
  for (const std::string& command : commands) {
    // The command goes through a shell, because the redirection to the full device is the point of
    // the test. The 2> empties err.txt each time, so it holds the messages of the latest command
    // only.
    const std::string line = std::string(GAPFILL_BINARY) + " " + command + " >/dev/full 2>" + err;
    const int status = std::system(line.c_str());
    // system() returns a wait status, not the exit code, so it has to be unpacked, and WEXITSTATUS
    // means something only if the program ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 1) << command;
    EXPECT_NE(gapfill::test::TempDir::Read(err).find("gapfill: its output could not all be written"),
              std::string::npos)
        << command << ": " << gapfill::test::TempDir::Read(err);
  }
  // Written whole, the same command succeeds.
  EXPECT_EQ(std::system((std::string(GAPFILL_BINARY) + " solve 3 >/dev/null 2>" + err).c_str()), 0);
}

TEST_F(CommandLineTest, AuthorPrintsTheBuiltPieces) {
  // Here the argument is the path of a scene file, which author takes as well as a level's name or
  // number.
  auto r = RunGapfill({"author", std::string(GAPFILL_TEST_DIR) + "/game/fixtures/BombPattern.json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("tile 0 at (-1.5, -0.5, 0) bomb"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ground piece GroundLeft"), std::string::npos);
}

TEST_F(CommandLineTest, HeadlessRunCreatesTheDataFolder) {
  // Two folders deep and neither exists yet, so the run has to create the parent too.
  auto data = dir / "nested" / "data";
  auto r = RunGapfill({"--headless", "--seconds", "0.5", "--data-dir", data.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.db"));
  EXPECT_EQ(RunGapfill({"events", "--data-dir", data.string()}).exitCode, 0);
}

}  // namespace
