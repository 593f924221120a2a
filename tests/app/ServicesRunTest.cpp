// The built game against its outside services, run as a player or an
// operator runs it: a whole process, with servers on 127.0.0.1.
#include <gtest/gtest.h>

#include "engine/storage/EventStore.h"
#include "support/Collector.h"
#include "support/LocalHttpServer.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace gapfill::test {
namespace {

// A headless run is over long before the uploader's gathering pause (2 s of
// wall time): what it recorded goes out as it quits.
TEST(ServicesRunTest, AHeadlessRunPostsWhatItRecordedAsItQuits) {
  Collector collector;
  LocalHttpServer http;
  collector.Mount(http.server());
  ASSERT_TRUE(http.Start());
  TempDir dir;
  const ProcessResult run = RunGapfill({"--headless", "--seconds", "30", "--data-dir", dir.path().string(),
                                        "--analytics-url", http.Url("/batch")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  engine::EventStore events(engine::EventStore::FileIn(dir.path()));
  const auto recorded = events.ReadAll("analytics");
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(collector.Count(), recorded.size());
  EXPECT_EQ(events.UploadedThrough("analytics"), recorded.back().sequence);
}

}  // namespace
}  // namespace gapfill::test
