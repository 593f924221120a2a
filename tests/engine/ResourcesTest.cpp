/*
 * Checks how a resource name becomes the text of a file under the assets root, which names are
 * refused, and where the root comes from. The fixture builds a small assets tree in a temporary
 * folder and points Resources at it; its RunState holds that setting, so it does not reach other
 * tests. The AssetsDir test needs no fixture, since Find is given the executable, the setting and
 * the built-in folder as arguments.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/AssetsDir.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/core/RunState.h"
#include "support/TempDir.h"

using engine::Resources;
using gapfill::test::TempDir;

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() {
    std::filesystem::create_directories(assets / "configs");
    TempDir::Write(assets / "configs" / "firebaseconfig.json", "{\"show_inter_at_level\":3}");
    TempDir::Write(assets / "configs" / "firebaseconfig.txt", "not this one");
    TempDir::Write(assets / "configs" / "notes.txt", "plain notes");
    TempDir::Write(assets / "readme.md", "as written");
    // Lies just outside the assets folder and has a .json ending, so "../secret" names a file that
    // exists: getting no text for it shows a refusal, not a miss.
    TempDir::Write(dir / "secret.json", "outside");
    // The name of the link stays inside the assets folder and only its target lies outside, so
    // checking the written path alone would let it through.
    std::filesystem::create_symlink(dir / "secret.json", assets / "configs" / "leak.json");
    Resources::SetAssetsRoot(assets);
  }

  engine::RunState run;  // the test's: the assets root set for it ends with it
  TempDir dir;
  // Built from dir, so it must stay declared after it.
  std::filesystem::path assets = dir / "assets";
};

}  // namespace

TEST_F(ResourcesTest, ANameIsTriedWithJsonThenTxtThenAsWritten) {
  engine::LogCapture log;
  // Both a .json and a .txt file have this name, and the .json one wins.
  EXPECT_EQ(Resources::LoadText("configs/firebaseconfig"), "{\"show_inter_at_level\":3}");
  EXPECT_EQ(Resources::LoadText("configs/notes"), "plain notes");
  EXPECT_EQ(Resources::LoadText("readme.md"), "as written");
  // With the ending written out, the .json and .txt attempts look for firebaseconfig.txt.json and
  // firebaseconfig.txt.txt, find neither, and the name as written is used.
  EXPECT_EQ(Resources::LoadText("configs/firebaseconfig.txt"), "not this one");
  EXPECT_EQ(Resources::LoadText("configs/missing"), std::nullopt);
  EXPECT_EQ(Resources::LoadText("configs"), std::nullopt);  // a folder is not a text
  EXPECT_TRUE(log.Lines().empty());                         // a missing resource is the caller's to report
}

TEST_F(ResourcesTest, PathsLeavingTheAssetsFolderAreRefused) {
  for (const char* path : {"../secret", "/etc/passwd", "configs/../../secret", "..", "",
                           "configs\\..\\..\\secret", "configs/leak"}) {
    // A new capture for each path, so that exactly one line can be expected every time.
    engine::LogCapture log;
    EXPECT_EQ(Resources::LoadText(path), std::nullopt) << path;
    ASSERT_EQ(log.Lines().size(), 1u) << path;
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("Resources: refused"), std::string::npos);
  }
}

TEST_F(ResourcesTest, TheRootComesFromTheSetterThenTheEnvironmentThenTheBuild) {
  // An empty path takes back the root set by the fixture, which would otherwise hide the
  // environment and the build's folder.
  Resources::SetAssetsRoot({});
  // The variable may be set in the shell that runs the tests.
  unsetenv("GAPFILL_ASSETS");
  EXPECT_EQ(Resources::AssetsRoot(), std::filesystem::path(GAPFILL_ASSETS_DIR));
  setenv("GAPFILL_ASSETS", assets.c_str(), 1);
  EXPECT_EQ(Resources::AssetsRoot(), assets);
  EXPECT_EQ(Resources::LoadText("configs/notes"), "plain notes");
  // The variable is still set here, so this shows the setter winning over it.
  Resources::SetAssetsRoot(dir.path());
  EXPECT_EQ(Resources::AssetsRoot(), dir.path());
  // The file refused above can be read now, because the root has moved up to the folder that holds
  // it.
  EXPECT_EQ(Resources::LoadText("secret"), "outside");
  // The environment belongs to the process and does not end with the fixture's RunState, so it is
  // cleared by hand.
  unsetenv("GAPFILL_ASSETS");
}

// An installed game (prefix/bin/gapfill beside prefix/share/games/gapfill/assets)
// or a copied one (a folder with the executable and assets/) reads its own
// files; the setting and the built-in folder come after.
TEST(AssetsDirTest, TheExecutablesOwnAssetsComeFirstThenTheSettingThenTheBuild) {
  TempDir dir;
  const auto installed = dir / "prefix" / "share" / "games" / "gapfill" / "assets";
  const auto copied = dir / "prefix" / "bin" / "assets";
  const auto exe = dir / "prefix" / "bin" / "gapfill";
  using engine::AssetsDir;
  // Neither folder beside the executable exists yet, so the setting decides, and an empty setting
  // leaves the built-in folder.
  EXPECT_EQ(AssetsDir::Find(exe, "", "/built/in"), "/built/in");
  EXPECT_EQ(AssetsDir::Find(exe, "/set", "/built/in"), "/set");
  EXPECT_EQ(AssetsDir::Find("", "", "/built/in"), "/built/in");
  std::filesystem::create_directories(copied);  // no scenes in it: not an assets folder
  EXPECT_EQ(AssetsDir::Find(exe, "/set", "/built/in"), "/set");
  std::filesystem::create_directories(copied / "scenes");
  EXPECT_EQ(AssetsDir::Find(exe, "/set", "/built/in"), copied);
  // Both folders now qualify, and the installed one is preferred to the copied one.
  std::filesystem::create_directories(installed / "scenes");
  EXPECT_EQ(AssetsDir::Find(exe, "/set", "/built/in"), installed);
}
