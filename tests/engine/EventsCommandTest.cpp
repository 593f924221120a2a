/*
 * Checks the command that prints a data folder's events. One helper records six known events,
 * another runs the command on string streams, and the tests compare exit code, output and error
 * text. Events go to the output as one JSON line each, while notices and refusals go to the error
 * stream. The code is 0 after a read, 1 for a folder or file that cannot be read and 2 for an
 * unknown service.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/storage/EventStore.h"
#include "engine/storage/EventsCommand.h"
#include "support/TempDir.h"

using engine::EventsArgs;
using engine::EventStore;
using gapfill::test::TempDir;

namespace {

struct Outcome {
  int code;
  std::string out, err;
};

Outcome Events(const std::filesystem::path& dataDir, std::optional<std::string> service = std::nullopt) {
  std::ostringstream out, err;
  // The list of known services is left empty here, and then no service name is refused: "social"
  // simply prints nothing.
  int code = engine::RunEventsCommand(EventsArgs{dataDir.string(), std::move(service), {}}, out, err);
  return {code, out.str(), err.str()};
}

void RecordSome(const std::filesystem::path& dataDir) {
  // Closed on return, so the command reads a file nobody is recording to.
  EventStore store(EventStore::FileIn(dataDir));
  store.Record("analytics", "event", "level_start", {{"level", int64_t{3}}, {"theme", "Dog"}});
  store.Record("engine", "event", "level_start", {{"level", int64_t{3}}});
  store.Record("attribution", "event", "af_level_achieved", {{"af_level", "3"}});
  store.Record("analytics", "user_property", "level_max", {{"value", "3"}});
  store.Record("analytics", "ad_revenue", "ad_impression", {{"value", 0.0125}, {"whole", 2.0}});
  store.Record("analytics", "user_id", "6f1c", {});
}

}  // namespace

TEST(EventsCommand, PrintsEveryEventAsOneJsonLineInRecordingOrder) {
  TempDir dir;
  RecordSome(dir.path());
  Outcome r = Events(dir.path());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  // Sequence and time are not printed, so the text is the same on every run. The type beside each
  // value tells the integer 3 from the text "3" and keeps 2.0 a float.
  EXPECT_EQ(
      r.out,
      R"({"service":"analytics","kind":"event","name":"level_start","params":[["level","int",3],["theme","text","Dog"]]}
{"service":"engine","kind":"event","name":"level_start","params":[["level","int",3]]}
{"service":"attribution","kind":"event","name":"af_level_achieved","params":[["af_level","text","3"]]}
{"service":"analytics","kind":"user_property","name":"level_max","params":[["value","text","3"]]}
{"service":"analytics","kind":"ad_revenue","name":"ad_impression","params":[["value","float",0.0125],["whole","float",2.0]]}
{"service":"analytics","kind":"user_id","name":"6f1c","params":[]}
)");
  // Each line is JSON a script can read.
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

TEST(EventsCommand, ServiceFilterAndTheCasesAroundIt) {
  TempDir dir;
  RecordSome(dir.path());
  // The services' counts add up to the unfiltered one: 4 + 1 + 1 = 6.
  struct Case {
    std::optional<std::string> service;
    size_t lines;
  } cases[] = {{"analytics", 4}, {"engine", 1}, {"attribution", 1}, {"social", 0}, {std::nullopt, 6}};
  for (auto& c : cases) {
    Outcome r = Events(dir.path(), c.service);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.lines)
        << c.service.value_or("*");
    if (c.service) {
      std::istringstream lines(r.out);
      for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(nlohmann::json::parse(line)["service"], *c.service);
    }
  }
}

TEST(EventsCommand, NothingRecordedYetPrintsNothing) {
  TempDir dir;
  Outcome r = Events(dir.path());  // a data folder with nothing recorded in it
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(EventsCommand, UnreadableRecordsAreCountedAndAnUnreadableFileExitsOne) {
  TempDir dir;
  RecordSome(dir.path());
  // A whole line that is no event is counted on the error stream; the six good ones still print
  // and the code stays 0.
  std::ofstream(EventStore::FileIn(dir.path()), std::ios::app) << "garbage line\n";
  Outcome r = Events(dir.path());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6);
  EXPECT_EQ(r.err,
            "events: skipped 1 unreadable records in " + EventStore::FileIn(dir.path()).string() + "\n");

  TempDir other;
  // A folder in the place of the events file cannot be read as one.
  std::filesystem::create_directory(EventStore::FileIn(other.path()));
  r = Events(other.path());
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("events: cannot read " + EventStore::FileIn(other.path()).string() + ": ", 0), 0u)
      << r.err;

  // Reading creates nothing: a mistyped folder is not taken for an empty save.
  for (const auto& missing : {other / "nope", other / "file" / "data"}) {
    // Makes "file" a plain file, so the second path leads through something that is no folder; it
    // gets the same message as a folder that is simply absent.
    TempDir::Write(other / "file", "x");
    r = Events(missing);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "events: the data folder " + missing.string() + " does not exist\n");
    EXPECT_FALSE(std::filesystem::exists(missing));
  }
}

TEST(EventsCommand, AnUnknownServiceIsRefusedWithTheKnownOnes) {
  TempDir dir;
  RecordSome(dir.path());
  std::ostringstream out, err;
  // With a list of known services, a name outside it is refused before anything is printed,
  // although the folder holds events.
  engine::EventsArgs args{dir.path().string(), "nope", {"analytics", "haptics"}};
  EXPECT_EQ(engine::RunEventsCommand(args, out, err), 2);
  EXPECT_EQ(err.str(), "events: no service \"nope\"; the services are: analytics haptics\n");
  EXPECT_EQ(out.str(), "");
}
