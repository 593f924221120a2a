// What the report says when it cannot be made: its arguments refused before
// any query is sent, and a server's password never repeated.
#include <gtest/gtest.h>

#include <sstream>

#include "report/ReportCommand.h"
#include "support/RawServer.h"

namespace {

struct Outcome {
  int code;
  std::string out, err;
};

// The command's arguments as the command line would leave them, then `set`.
template <class Set>
Outcome Report(Set set) {
  ReportArgs args;
  set(args);
  std::ostringstream out, err;
  const int code = RunReportCommand(args, out, err);
  return {code, out.str(), err.str()};
}

ReportArgs Table(std::string name) {
  ReportArgs a;
  a.table = std::move(name);
  a.sql = true;
  return a;
}

TEST(ReportCommand, ArgumentsThatCouldChangeAQueryOrMissItsSourceAreRefused) {
  auto server = [](std::string url, std::vector<std::string> events = {}) {
    ReportArgs a;
    a.clickhouse = std::move(url);
    a.events = std::move(events);
    return a;
  };
  struct Case {
    ReportArgs args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {Table("gapfill_events FINAL; DROP TABLE x"), "--table takes a table name"},
      {Table("1events"), "--table takes a table name"},
      {Table("db.t.x"), "--table takes a table name"},
      {server(""), "give either --clickhouse URL or --events PATH"},
      {server("http://127.0.0.1:1/", {"x"}), "give either --clickhouse URL or --events PATH"},
      {server("http://h:8123/?query=INSERT%20INTO%20gapfill_events%20FORMAT%20JSONEachRow"),
       "not an address with a query"},
  };
  for (const Case& c : cases) {
    const Outcome r = Report([&](ReportArgs& a) { a = c.args; });
    EXPECT_EQ(r.code, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const Outcome sql = Report([](ReportArgs& a) { a = Table("analytics.gapfill_events"); });
  EXPECT_EQ(sql.code, 0);
  EXPECT_NE(sql.out.find("FROM analytics.gapfill_events FINAL"), std::string::npos) << sql.out;
}

TEST(ReportCommand, AServerThatDoesNotAnswerIsNamedWithoutItsPassword) {
  const Outcome r =
      Report([](ReportArgs& a) { a.clickhouse = "http://127.0.0.1:1/?user=game&password=s3cret"; });
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no answer from http://127.0.0.1:1/"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
}

// A server that answers 200 with something else than the query's table (a
// web page on that port, an empty body) has made no report, not an empty one.
TEST(ReportCommand, AnAnswerThatIsNotTheQuerysTableIsNoReport) {
  for (const std::string body : {"<html><body>It works!</body></html>\n", ""}) {
    gapfill::test::RawServer server([&](gapfill::test::RawServer::Connection& c) {
      c.ReadRequestHead();
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    });
    const Outcome r = Report([&](ReportArgs& a) { a.clickhouse = server.Url("/"); });
    EXPECT_EQ(r.code, 1) << body;
    EXPECT_NE(r.err.find("the totals query's answer is not its table (it names no column 'installs')"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
