// What the report says when it cannot be made: its arguments refused before
// any query is sent, and a server's password never repeated.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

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

// A server that sends more rows than any report has, or nothing at all, is
// given up with its reason: the report holds neither the rows (a map of
// texts a row held a hundred times their text) nor the operator for long.
TEST(ReportCommand, AServerThatFloodsOrHoldsTheReportIsGivenUp) {
  std::string rows = "installs\tevents\n";
  for (size_t i = 0; i <= kMaxClickHouseRows; ++i) rows += "1\t1\n";
  const std::string tabs(1 << 20, '\t');
  struct Case {
    const char* what;
    std::string answer;  // to each query; none: silence
    std::string says;
  };
  const Case cases[] = {
      {"too many rows",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(rows.size()) + "\r\n\r\n" + rows,
       "the totals query's answer has more than 100000 rows, more than a report holds"},
      {"a line of tabs",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(tabs.size()) + "\r\n\r\n" + tabs,
       "the totals query's answer has a line of more than 64 fields"},
      {"silence", "",
       "the server sent no answer in time (the report waits 1 s for each query; --timeout SECONDS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gapfill::test::RawServer server([&](gapfill::test::RawServer::Connection& connection) {
      connection.ReadRequestHead();
      if (!c.answer.empty()) connection.Send(c.answer);
      while (!connection.Stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    const Outcome r = Report([&](ReportArgs& a) {
      a.clickhouse = server.Url("/");
      a.timeout = std::chrono::seconds(1);
    });
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err.substr(0, 300);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
