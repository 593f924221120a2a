#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "engine/core/DataDir.h"
#include "support/Process.h"
#include "support/TempDir.h"

using engine::DataDir;
using gapfill::test::TempDir;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied, because setenv may invalidate the pointer getenv returned. If the variable was
    // unset, old_ stays empty and the destructor unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Not copied, so the name must outlive this object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(DataDir, AnExplicitFolderIsCreatedWithItsParents) {
  TempDir dir;
  auto wanted = dir / "a" / "b" / "data";
  auto r = DataDir::Resolve(wanted.string());
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.path, wanted);
  EXPECT_TRUE(std::filesystem::is_directory(wanted));
}

TEST(DataDir, WithoutOneItIsXdgDataHomeThenTheHomeFolder) {
  TempDir dir;
  {
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
    auto r = DataDir::Resolve();
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.path, dir / "xdg" / "gapfill");
  }
  ScopedEnv home("HOME", dir.path().c_str());
  // Unset, empty and relative values all fall through to HOME.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/ignored"}) {
    ScopedEnv unset("XDG_DATA_HOME", xdg);
    auto r = DataDir::Resolve();
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.path, dir.path() / ".local" / "share" / "gapfill");
  }
}

TEST(DataDir, AFolderThatCannotBeMadeGivesAClearError) {
  TempDir dir;
  TempDir::Write(dir / "file", "in the way");
  auto r = DataDir::Resolve((dir / "file" / "data").string());
  EXPECT_FALSE(r.ok());
  // Only the start is compared, since the system's reason follows the colon.
  EXPECT_EQ(r.error.rfind("cannot create the data folder " + (dir / "file" / "data").string() + ": ", 0), 0u)
      << r.error;
}

// A link in the data folder would have the game write into what it points
// at (the log truncating it, the events file cutting its last line): the
// folder is refused with a message, and the file linked to is left alone.
TEST(DataDir, AFolderHoldingALinkOrAPipeIsRefusedAndWhatItPointsAtIsLeftAlone) {
  for (const char* name : {"gapfill.log", "events.jsonl", "prefs.db", "events.jsonl.pruning", "art-cache.bin.tmp"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const auto data = dir / "data";
    std::filesystem::create_directories(data);
    TempDir::Write(dir / "precious.txt", "line one\nline two");
    std::filesystem::create_symlink(dir / "precious.txt", data / name);
    const auto r = DataDir::Resolve(data.string());
    EXPECT_EQ(r.error, "the data folder " + data.string() + " holds a symbolic link, " + name +
                           "; the game follows no link there: remove it, or choose another folder with --data-dir");
    const gapfill::test::ProcessResult run =
        gapfill::test::RunGapfill({"--headless", "--seconds", "1", "--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("holds a symbolic link, " + std::string(name)), std::string::npos) << run.err;
    EXPECT_EQ(TempDir::Read(dir / "precious.txt"), "line one\nline two");
  }
  // A pipe in the folder would hold the game for ever at its first open.
  {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "gapfill.log").c_str(), 0644), 0);
    EXPECT_EQ(
        DataDir::Resolve(dir.path().string()).error,
        "the data folder " + dir.path().string() +
            " holds gapfill.log, which is a pipe, a socket or a device, not a file: remove it, or choose "
            "another folder with --data-dir");
    const gapfill::test::ProcessResult run =
        gapfill::test::RunGapfill({"--headless", "--seconds", "1", "--data-dir", dir.path().string()});
    EXPECT_EQ(run.exitCode, 1);
  }
  // The folder itself may be a link (a home folder moved elsewhere).
  TempDir dir;
  std::filesystem::create_directories(dir / "real");
  std::filesystem::create_directory_symlink(dir / "real", dir / "linked");
  EXPECT_TRUE(DataDir::Resolve((dir / "linked").string()).ok());
}
