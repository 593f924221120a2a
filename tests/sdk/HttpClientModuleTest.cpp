#include <gtest/gtest.h>

#include "sdk/HttpClientModule.h"
#include "support/TempDir.h"

namespace gapfill::test {
namespace {

// The module is looked for in turn: what is missing or not a module is passed
// over, and the first real one is taken.
TEST(HttpClientModuleTest, TheFirstLoadableModuleAmongTheCandidatesIsTaken) {
  TempDir dir;
  TempDir::Write(dir / sdk::kHttpModuleFile, "not a module");
  std::vector<std::filesystem::path> files = {dir / "missing" / sdk::kHttpModuleFile, dir / sdk::kHttpModuleFile};
  for (const auto& f : sdk::HttpClientModule::Candidates()) files.push_back(f);
  const sdk::HttpClientModule found = sdk::HttpClientModule::Load(files);
  EXPECT_NE(found.send, nullptr) << found.error;
  EXPECT_EQ(found.error, "");
}

// Without the module a request has no answer and says why; the game plays on
// with what it has (the configuration's defaults, the events kept to send).
TEST(HttpClientModuleTest, WithoutAModuleTheReasonIsGiven) {
  TempDir dir;
  TempDir::Write(dir / sdk::kHttpModuleFile, "not a module");
  const sdk::HttpClientModule none = sdk::HttpClientModule::Load({dir / "missing.so"});
  EXPECT_EQ(none.send, nullptr);
  EXPECT_EQ(none.error, "no HTTP client: gapfill-http.so is not beside the game nor where it was built");
  const sdk::HttpClientModule bad = sdk::HttpClientModule::Load({dir / sdk::kHttpModuleFile});
  EXPECT_EQ(bad.send, nullptr);
  EXPECT_NE(bad.error.find((dir / sdk::kHttpModuleFile).string()), std::string::npos) << bad.error;
}

}  // namespace
}  // namespace gapfill::test
