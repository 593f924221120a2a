// Files of rows as a developer hands them to the report: what reads, what is
// passed over and counted, and paths that are no source at all.
#include <gtest/gtest.h>

#include "report/EventFiles.h"
#include "support/TempDir.h"

namespace {

// The params field is JSON text held inside a JSON string, hence the escaped quotes: a reader has
// to parse twice to reach level, success and play_time.
const std::string kRow =
    R"({"installation_id":"a","sequence":7,"time":1799012502,"service":"analytics","kind":"event",)"
    R"("name":"level_end","params":"{\"level\":\"3\",\"success\":\"true\",\"play_time\":12}"})";

TEST(EventFiles, RowsAreReadAndWhatCannotBeReadIsCounted) {
  gapfill::test::TempDir dir;
  // The row around them is valid JSON. The 10,000 brackets sit inside the params text, so they are
  // met only when that text is parsed in its turn.
  const std::string deep = R"({"installation_id":"a","sequence":8,"service":"analytics","params":")" +
                           std::string(10000, '[') + R"("})";
  // Five lines: two equal rows that are read, an attribution row that is in neither count, and two
  // that are counted as skipped.
  gapfill::test::TempDir::Write(
      dir / "rows.jsonl",
      kRow + "\n" + kRow + "\n" +
          R"({"installation_id":"a","sequence":9,"service":"attribution","kind":"event","name":"x","params":"{}"})" +
          "\nnot json\n" + deep + "\n");
  std::string error;
  size_t skipped = 0;
  const auto events = ReadEventFiles({(dir / "rows.jsonl").string()}, error, skipped);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 2u) << "a repeat is read (the figures count it once); other services are not";
  EXPECT_EQ(skipped, 2u) << "the line that is no JSON and the one nested too deep";
  const ReportEvent& e = events->front();
  EXPECT_EQ(e.installationId, "a");
  EXPECT_EQ(e.sequence, 7u);
  EXPECT_EQ(e.time, 1799012502);
  EXPECT_EQ(e.level, "3");
  EXPECT_EQ(e.success, "true");
  EXPECT_EQ(e.playTime, 12);
}

// What ClickHouse hands out (SELECT * ... FORMAT JSONEachRow): its UInt64 quoted,
// its DateTime as text.
TEST(EventFiles, RowsAsTheServerHandsThemOutAreRead) {
  gapfill::test::TempDir dir;
  std::string row = kRow;
  // The first "7," in the row is the end of the sequence, so only that number gains quotes.
  row.replace(row.find("7,"), 2, "\"7\",");
  row.replace(row.find("1799012502"), 10, "\"2027-01-04 01:08:20\"");
  std::string bad = row;
  // Digits followed by a letter must be refused whole, not read as 7.
  bad.replace(bad.find("\"7\""), 3, "\"7x\"");
  gapfill::test::TempDir::Write(dir / "rows.jsonl", row + "\n" + bad + "\n");
  std::string error;
  size_t skipped = 0;
  const auto events = ReadEventFiles({(dir / "rows.jsonl").string()}, error, skipped);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ(skipped, 1u) << "a sequence that is no number";
  EXPECT_EQ(events->front().sequence, 7u);
  // Midnight of 2027-01-04 UTC is 1799020800, and 01:08:20 adds 4100 seconds: the text is taken as
  // UTC, whatever the machine's zone.
  EXPECT_EQ(events->front().time, 1799024900);
  EXPECT_EQ(events->front().level, "3");
}

TEST(EventFiles, APathThatIsNoSourceIsNamed) {
  gapfill::test::TempDir dir;
  // Nothing is written into dir, so it serves both as the parent of a missing path and as a folder
  // that exists but holds no data.
  for (const auto& [path, says] : std::vector<std::pair<std::string, std::string>>{
           {(dir / "missing").string(), "does not exist"},
           {dir.path().string(), "it is not a data folder"},
           {"/dev/null", "/dev/null is neither a file nor a folder"}}) {
    std::string error;
    size_t skipped = 0;
    EXPECT_FALSE(ReadEventFiles({path}, error, skipped)) << path;
    EXPECT_NE(error.find(says), std::string::npos) << error;
  }
}

}  // namespace
