#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/Process.h"

namespace {

using gapfill::test::RunGapfill;

class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    dir = std::filesystem::temp_directory_path() / ("gapfill-cli-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  ~CommandLineTest() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    auto p = dir / name;
    std::ofstream(p) << text;
    return p.string();
  }
  std::filesystem::path dir;
};

TEST_F(CommandLineTest, ExitCodesAndMessages) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string mentions;
  };
  const std::string script = Write("bad.script", "wait 1\nprss 1 2\n");
  const Case cases[] = {
      {{"--bogus"}, 2, "--bogus"},
      {{"--headless", "--network", "sideways"}, 2, "network"},
      {{"--headless", "--seconds", "0.1", "--script", script}, 2, "bad.script:2: unknown command 'prss'"},
      {{"--headless", "--seconds", "0.1", "--scene", "NoSuchScene", "--data-dir", dir.string()}, 1,
       "NoSuchScene.json"},
      {{"prefs", "--data-dir", dir.string(), "frobnicate"}, 2, "frobnicate"},
      {{"prefs", "--data-dir", dir.string(), "get", "missing"}, 1, "missing"},
      {{"author", "NoSuchLevel"}, 1, "NoSuchLevel"},
      {{"author"}, 2, "scene"},
  };
  for (const auto& c : cases) {
    auto r = RunGapfill(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << "\n" << r.err;
    EXPECT_NE((r.out + r.err).find(c.mentions), std::string::npos) << r.err;
  }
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
  std::filesystem::resize_file(Write("big.script", ""), (16u << 20) + 1);
  const std::string fifo = (dir / "pipe.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = "99999999999999999999999";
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
      {{"--headless", "--data-dir", dir.string(), "--script", "/dev/zero"}, 2, "/dev/zero: cannot read the script (not a regular file)"},
      {{"--headless", "--data-dir", dir.string(), "--script", big}, 2, "(larger than 16 MB)"},
      {{"--headless", "--data-dir", dir.string(), "--ad-network", fifo}, 2, "(not a regular file)"},
      {{"--headless", "--data-dir", dir.string(), "--scene", "/dev/zero"}, 1, "/dev/zero: cannot read the scene file (not a regular file)"},
      {{"solve", fifo}, 1, "cannot read the scene file (not a regular file)"},
      {{"author", fifo}, 1, "cannot read the scene file (not a regular file)"},
  };
  for (const auto& c : cases) {
    auto r = RunGapfill(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << "\n" << r.err;
    EXPECT_NE((r.out + r.err).find(c.mentions), std::string::npos) << r.out << r.err;
  }
}

TEST_F(CommandLineTest, PrefsRoundTripThroughTheStoreFile) {
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "set", "level", "7", "--int"}).exitCode, 0);
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "set", "name", "a'b\"; DROP"}).exitCode, 0);
  auto list = RunGapfill({"prefs", "--data-dir", dir.string(), "list"});
  EXPECT_EQ(list.out, "level\tint\t7\nname\ttext\ta'b\"; DROP\n");
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "get", "level"}).out, "7\n");
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "delete", "level"}).exitCode, 0);
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.string(), "get", "level"}).exitCode, 1);
}

TEST_F(CommandLineTest, AuthorPrintsTheBuiltPieces) {
  auto r = RunGapfill({"author", std::string(GAPFILL_TEST_DIR) + "/game/fixtures/BombPattern.json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("tile 0 at (-1.5, -0.5, 0) bomb"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ground piece GroundLeft"), std::string::npos);
}

TEST_F(CommandLineTest, HeadlessRunCreatesTheDataFolder) {
  auto data = dir / "nested" / "data";
  auto r = RunGapfill({"--headless", "--seconds", "0.5", "--data-dir", data.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.db"));
  EXPECT_EQ(RunGapfill({"events", "--data-dir", data.string()}).exitCode, 0);
}

}  // namespace
