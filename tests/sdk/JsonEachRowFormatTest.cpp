// ClickHouse's rows: each event one line of the operator's table, its
// parameters one JSON object in a text; the server's empty 200 takes the batch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "sdk/JsonEachRowFormat.h"

namespace {

using engine::EventParam;
using engine::EventRecord;

// The body is cut at its line breaks and each line parsed by itself, so a row spread over two
// lines would throw at the parse. The quote parameter carries a real line break to try this: it
// has to reach the row escaped.
TEST(JsonEachRowFormat, EachEventIsOneRowOfTheTable) {
  std::vector<EventRecord> events(2);
  events[0] = {"analytics",
               "event",
               "level_end",
               {{"level", std::string("7")},
                {"play_time", int64_t{35}},
                {"valuemicros", 123.5},
                {"quote", std::string("a \"b\"\n:c")},
                {"level", std::string("8")}},
               41,
               1799012502999};
  events[1] = {"analytics", "user_property", "level", {}, 42, 1799012503000};
  const sdk::UploadBatch batch{"inst-1", "analytics", events};
  std::istringstream body(sdk::JsonEachRowFormat().Body(batch));
  std::vector<nlohmann::json> rows;
  for (std::string line; std::getline(body, line);) rows.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(rows.size(), 2u);
  // Times go in as milliseconds and come out as whole seconds, cut and not rounded: 1799012502999
  // gives 1799012502. The row's own params stand in for the expected ones, so this line checks the
  // other fields and that no further field is there.
  EXPECT_EQ(rows[0], (nlohmann::json{{"installation_id", "inst-1"},
                                     {"sequence", 41},
                                     {"time", 1799012502},
                                     {"service", "analytics"},
                                     {"kind", "event"},
                                     {"name", "level_end"},
                                     {"params", rows[0]["params"]}}));
  // The first of a name is the one the table's functions read.
  EXPECT_EQ(
      nlohmann::json::parse(rows[0]["params"].get<std::string>()),
      (nlohmann::json{{"level", "7"}, {"play_time", 35}, {"valuemicros", 123.5}, {"quote", "a \"b\"\n:c"}}));
  // An event without parameters still carries an object in its text, not a null or a missing
  // field.
  EXPECT_EQ(rows[1]["params"], "{}");
  EXPECT_EQ(rows[1]["time"], 1799012503);
}

TEST(JsonEachRowFormat, OnlyAnEmptyAnswerTakesTheBatch) {
  std::vector<EventRecord> events(3);
  // The sequences are 10, 11 and 12, so taking the batch means answering 12, its last.
  for (uint64_t i = 0; i < 3; ++i) events[i].sequence = 10 + i;
  const sdk::UploadBatch batch{"i", "analytics", events};
  sdk::JsonEachRowFormat format;
  EXPECT_EQ(format.Acknowledged(batch, ""), 12u);
  EXPECT_EQ(format.Acknowledged(batch, " \r\n"), 12u);
  EXPECT_EQ(format.Acknowledged(batch, "<html>Sign in to the Wi-Fi</html>"), std::nullopt);
  // Sequence 11 is in the batch, yet such an answer takes nothing, not even a part.
  EXPECT_EQ(format.Acknowledged(batch, "{\"last_sequence\":11}"), std::nullopt);
}

TEST(JsonEachRowFormat, TheAddressAsksForItInItsQuery) {
  // Spaces may be escaped, plus signs, plain or doubled, the keyword in either case, and the query
  // anywhere among the parameters. Both words must stand whole, and the same words in the path do
  // not count.
  for (const auto& [url, asks] : std::vector<std::pair<std::string, bool>>{
           {"http://h:8123/?query=INSERT%20INTO%20gapfill_events%20FORMAT%20JSONEachRow", true},
           {"http://h:8123/?query=INSERT+INTO+db.t+format+JSONEachRow&user=game", true},
           {"http://h:8123/?user=game&query=INSERT INTO t FORMAT  JSONEachRow", true},
           {"http://h:8123/?query=INSERT%20INTO%20t%20FORMAT%20JSONEachRowWithProgress", false},
           {"http://h:8123/?query=INSERT%20INTO%20t%20FORMAT%20TSV", false},
           {"http://h:8123/?query=INSERT%20INTO%20t%20XFORMAT%20JSONEachRow", false},
           {"http://h:8123/FORMAT%20JSONEachRow", false},
           {"http://collector.example/batch", false},
       })
    EXPECT_EQ(sdk::JsonEachRowFormat::AskedBy(url), asks) << url;
}

}  // namespace
